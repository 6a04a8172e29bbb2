#include <QSignalSpy>

#include <gtest/gtest.h>

#include "shared/models/keyed_list_model.h"

using namespace kestrova;

namespace {

QVariantMap row(const char* id, const char* name) {
    return {{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("name"), QString::fromLatin1(name)}};
}

// A reload that changes one row touches only that row; the others are neither removed nor reset.
TEST(KeyedListModel, UpdatesInPlace) {
    KeyedListModel model({"id", "name"}, "id");
    model.setItems({row("a", "A"), row("b", "B"), row("c", "C")});
    ASSERT_EQ(model.rowCount(), 3);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setItems({row("a", "A"), row("b", "B2"), row("c", "C")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);

    model.setItems({row("d", "D"), row("c", "C"), row("a", "A")});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.at(0).value(QStringLiteral("id")), QStringLiteral("d"));
    EXPECT_EQ(model.at(1).value(QStringLiteral("id")), QStringLiteral("c"));
    EXPECT_EQ(model.at(2).value(QStringLiteral("id")), QStringLiteral("a"));
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 1).toString(), QStringLiteral("D"));
}

TEST(KeyedListModel, PositionKeyedListsShrinkAndGrow) {
    KeyedListModel model({"title"});
    model.setItems({QVariantMap{{QStringLiteral("title"), QStringLiteral("x")}}});
    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
    model.setItems({QVariantMap{{QStringLiteral("title"), QStringLiteral("y")}},
                    QVariantMap{{QStringLiteral("title"), QStringLiteral("z")}}});
    EXPECT_EQ(model.rowCount(), 2);
}

}  // namespace
