#pragma once
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kestrova {

// A list for the views that updates in place: rows are matched by a key field, so a reload that
// changes one row touches only that row and delegates (with their images) survive.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by page states")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // `keyField` names the field that identifies a row; empty: rows are matched by position.
    explicit KeyedListModel(QList<QByteArray> fields, QByteArray keyField = {}, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Replaces the rows: removed rows go, changed rows are updated, new rows are inserted, in order.
    void setItems(const QVariantList& items);
    // Adds rows after the last one, or before the first, in one step (the next or the previous
    // page of a long list); their keys are new.
    void append(const QVariantList& items);
    void prepend(const QVariantList& items);
    [[nodiscard]] QVariantMap at(int row) const { return m_rows.value(row); }

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] QVariant keyOf(const QVariantMap& row, int position) const;

    QList<QByteArray> m_fields;
    QByteArray m_keyField;
    QList<QVariantMap> m_rows;
};

}  // namespace kestrova
