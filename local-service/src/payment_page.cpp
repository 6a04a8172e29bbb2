// The cashier page an order's payment address opens in the browser: shows the order and lets a person
// confirm the payment. Outside the API, so answers are HTML.

#include <cstdio>

#include "routes.h"
#include "wallet.h"

namespace kestrova::local {

namespace {

// Group 1 is the order number. It can't contain a slash, so "/pay/A1" matches and "/pay/A1/x" does
// not. The GET and POST routes share this pattern.
constexpr const char* kOrderPattern = R"(/pay/([^/]+))";

// Rounds to two decimals: 9.9 gives "9.90".
std::string price(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Any status other than the three named ones, PENDING included, reads as waiting for payment.
std::string statusText(const std::string& status) {
    if (status == "PAID") return "已支付";
    if (status == "EXPIRED") return "已过期";
    if (status == "CLOSED") return "已关闭";
    return "待支付";
}

// The title is escaped here, but content goes in as finished HTML, so callers must escape the
// values they put into it.
void sendPage(httplib::Response& res, int status, const std::string& title, const std::string& content) {
    res.status = status;
    res.set_content(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
            htmlEscape(title) +
            "</title><style>"
            "body{font-family:sans-serif;background:#070a12;color:#e6ecff;display:flex;justify-content:"
            "center;"
            "padding:48px "
            "16px}main{background:#10182d;border-radius:20px;padding:32px;max-width:420px;width:100%}"
            "dt{color:#8a94b8;margin-top:12px}dd{margin:4px 0 "
            "0}button{margin-top:24px;width:100%;padding:14px;"
            "border:0;border-radius:12px;background:#1677ff;color:#fff;font-size:16px;cursor:pointer}"
            "</style></head><body><main><h1>" +
            htmlEscape(title) + "</h1>" + content + "</main></body></html>\n",
        "text/html; charset=utf-8");
}

// The amount and credits come from the order itself, not from the pack. If the pack can't be
// found, its id is shown in place of the name.
std::string orderDetails(const Order& order) {
    const CoinPack* pack = findPack(order.packId);
    return "<dl><dt>订单号</dt><dd>" + htmlEscape(order.orderNo) + "</dd><dt>服务包</dt><dd>" +
           htmlEscape(pack ? pack->name : order.packId) + "</dd><dt>金额</dt><dd>¥" + price(order.price) +
           "</dd><dt>到账</dt><dd>" + std::to_string(order.credits) + " 点服务额度</dd><dt>状态</dt><dd>" +
           htmlEscape(statusText(order.status)) + "</dd></dl>";
}

// The number is taken from the address as typed, so it is escaped before it goes into the page.
void sendMissing(httplib::Response& res, const std::string& orderNo) {
    sendPage(res, 404, "订单不存在", "<p>订单 " + htmlEscape(orderNo) + " 不存在或已失效。</p>");
}

}  // namespace

void addPaymentPageRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(kOrderPattern, [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string orderNo = req.matches[1];
        // The page is built inside the lock because order is a reference into the shared data.
        ctx.state.locked([&](ServiceData& data) {
            const auto found = data.orders.find(orderNo);
            if (found == data.orders.end()) return sendMissing(res, orderNo);
            Order& order = found->second;
            // Brings the status up to the current time first, so the details and the button test
            // below work from the same fresh value.
            updateOrderStatus(order, ctx.state.now());
            std::string content = orderDetails(order);
            // Only a pending order gets the button. Its form posts to this same path, which leads
            // to the handler below.
            if (order.status == "PENDING") {
                content += "<form method=\"post\" action=\"/pay/" + htmlEscape(order.orderNo) +
                           "\"><button type=\"submit\">确认支付</button></form>";
            }
            sendPage(res, 200, "Zorlet 收银台", content);
        });
    });

    server.Post(kOrderPattern, [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string orderNo = req.matches[1];
        ctx.state.locked([&](ServiceData& data) {
            const auto found = data.orders.find(orderNo);
            if (found == data.orders.end()) return sendMissing(res, orderNo);
            Order& order = found->second;
            // This call may change the order, so each case builds orderDetails afterwards and
            // shows the resulting status.
            switch (confirmPayment(data, order, ctx.state.now())) {
                case PaymentOutcome::Paid:
                // Shares the success page, so sending the form twice shows the same answer instead
                // of an error.
                case PaymentOutcome::AlreadyPaid:
                    return sendPage(
                        res, 200, "支付成功",
                        orderDetails(order) + "<p>服务额度已到账，请回到客户端查询支付结果。</p>");
                // The request is well formed but conflicts with the order's state, hence 409 here
                // and for a closed order.
                case PaymentOutcome::Expired:
                    return sendPage(res, 409, "订单已过期",
                                    orderDetails(order) + "<p>请在客户端重新创建订单。</p>");
                case PaymentOutcome::Closed:
                    return sendPage(res, 409, "订单已关闭",
                                    orderDetails(order) + "<p>该服务包每个账户限购一次，本订单未扣款。</p>");
            }
        });
    });
}

}  // namespace kestrova::local
