// The coin page's actions against every answer the network can spoil: each ends in one message in
// the program's own words, its busy flag cleared, and nothing the user typed or started lost.
// Prints the matrix it covered.
#include <QUrl>

#include <iostream>
#include <map>

#include "core/network/wire_contract.h"
#include "features/auth/data/auth_repository.h"
#include "features/billing/application/wallet_providers.h"
#include "features/billing/presentation/billing_page_state.h"
#include "support/page_harness.h"

namespace kestrova::testkit {
namespace {

enum class Action { Redeem, Buy, Confirm };

struct Fault {
    const char* name;
    const char* spec;  // the stand-in's fault knob, with how many times it strikes
};

struct MatrixCase {
    Action action;
    Fault fault;
};

const char* actionName(Action a) {
    switch (a) {
        case Action::Redeem: return "redeem";
        case Action::Buy: return "buy";
        case Action::Confirm: return "confirm";
    }
    return "?";
}
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << actionName(c.action) << " x " << c.fault.name; }

// Filled as the cases run, printed once at the end.
std::map<std::string, std::map<std::string, std::string>>& matrix() {
    static std::map<std::string, std::map<std::string, std::string>> cells;
    return cells;
}

class FaultMatrixTest : public PageHarness<BillingPageState>, public ::testing::WithParamInterface<MatrixCase> {
protected:
    BillingPageState& open() {
        return adopt(std::make_unique<BillingPageState>(controller, container->read(accountRepositoryProvider), opener,
                                                        watchZCoinPacks(*container), watchZCoinUsageLogs(*container)));
    }
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
};

TEST_P(FaultMatrixTest, EndsInAMessageWithNothingLost) {
    const MatrixCase& c = GetParam();
    BillingPageState& page = open();
    std::string path;
    if (c.action == Action::Confirm) {
        page.buy(QStringLiteral("pack-standard"));
        waitUntil([&] { return !page.buying(); });
        ASSERT_TRUE(page.hasPendingOrder());
        path = std::string("api/") + wire::kWalletOrdersPath + "/*";
    } else {
        path = std::string("api/") + (c.action == Action::Redeem ? wire::kRedeemPath : wire::kWalletOrdersPath);
    }
    const std::optional<QString> pendingBefore = page.pendingOrderNo();
    const int openedBefore = int(opener->opened.size());
    messages.clear();
    addFault(path, c.fault.spec);

    switch (c.action) {
        case Action::Redeem:
            page.setRedeemCode(QStringLiteral("KESTROVA100"));
            page.redeem();
            waitUntil([&] { return !page.redeeming(); });
            EXPECT_EQ(page.redeemCode(), QStringLiteral("KESTROVA100")) << "the typed code is kept";
            break;
        case Action::Buy:
            page.buy(QStringLiteral("pack-standard"));
            waitUntil([&] { return !page.buying(); });
            EXPECT_EQ(int(opener->opened.size()), openedBefore) << "no cashier page for a failed order";
            break;
        case Action::Confirm:
            page.checkPendingOrder();
            waitUntil([&] { return !page.checkingOrder(); });
            break;
    }
    EXPECT_EQ(page.pendingOrderNo(), pendingBefore) << "the pending order stays as it was";
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    const QString shown = messages.first();
    EXPECT_FALSE(shown.isEmpty());
    // The program's own words: no raw body, status line or library text.
    for (const char* raw : {"not-json", "HTTP", "Error", "error", "{", "Connection", "Host"}) {
        EXPECT_FALSE(shown.contains(QLatin1String(raw))) << shown.toStdString();
    }
    matrix()[actionName(c.action)][c.fault.name] = shown.toStdString();

    // The page still works once the fault has passed.
    if (c.action == Action::Redeem) {
        page.redeem();
        waitUntil([&] { return !page.redeeming(); });
        EXPECT_TRUE(page.redeemCode().isEmpty());
    }
}

const Fault kFaults[] = {
    {"500", "status:500;times:1"},
    {"502", "status:502;times:1"},
    {"503", "status:503;times:1"},
    {"malformed", "body:not-json;times:1"},
    // Every key the three answers have, each of the wrong kind.
    {"wrong-type",
     "body:{\"success\":true,\"data\":{\"credited_z_coins\":\"many\",\"balance\":[],\"order_no\":7,"
     "\"payment_url\":{},\"status\":false}};times:1"},
    // Qt sends a request again by itself when its connection closes unanswered: twice reaches the user.
    {"dropped", "drop;times:2"},
};

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Action a : {Action::Redeem, Action::Buy, Action::Confirm}) {
        for (const Fault& f : kFaults) cases.push_back({a, f});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Billing, FaultMatrixTest, ::testing::ValuesIn(allCases()), [](const auto& info) {
    std::string name = std::string(actionName(info.param.action)) + "_" + info.param.fault.name;
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
});

// Prints what each action showed under each fault.
class MatrixPrinter : public ::testing::Environment {
public:
    void TearDown() override {
        if (matrix().empty()) return;
        std::cout << "\nFault matrix (action x fault -> message shown):\n";
        for (const auto& [action, row] : matrix()) {
            for (const auto& [fault, shown] : row) std::cout << "  " << action << " x " << fault << " -> " << shown << "\n";
        }
    }
};
const auto* const kPrinter = ::testing::AddGlobalTestEnvironment(new MatrixPrinter);

}  // namespace
}  // namespace kestrova::testkit
