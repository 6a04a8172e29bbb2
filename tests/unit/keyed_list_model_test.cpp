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
    // Only the field that changed, so a delegate leaves its other bindings alone.
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::UserRole + 1});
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

// The next page of a long list arrives as one insertion at the end; a reload that keeps a few
// rows of many removes each run of neighbours at once, and keeps the rows it shares in place.
TEST(KeyedListModel, PagesAppendAndLongRunsLeaveInOneStep) {
    KeyedListModel model({"id", "name"}, "id");
    QVariantList first;
    for (int i = 0; i < 100; ++i) first << QVariant(row(QByteArray::number(i).constData(), "x"));
    model.setItems(first);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy counted(&model, &KeyedListModel::countChanged);
    QVariantList next;
    for (int i = 100; i < 200; ++i) next << QVariant(row(QByteArray::number(i).constData(), "x"));
    model.append(next);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 100);
    EXPECT_EQ(inserted.first().at(2).toInt(), 199);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(model.at(150).value(QStringLiteral("id")), QStringLiteral("150"));

    // Keep rows 0, 1 and 150: two runs leave (2..149 and 151..199).
    model.setItems({row("0", "x"), row("1", "x"), row("150", "x")});
    EXPECT_EQ(removed.count(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.at(2).value(QStringLiteral("id")), QStringLiteral("150"));
    model.append({});
    EXPECT_EQ(inserted.count(), 1);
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
