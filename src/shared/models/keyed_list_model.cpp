#include "shared/models/keyed_list_model.h"

namespace kestrova {

KeyedListModel::KeyedListModel(QList<QByteArray> fields, QByteArray keyField, QObject* parent)
    : QAbstractListModel(parent), m_fields(std::move(fields)), m_keyField(std::move(keyField)) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const int field = role - Qt::UserRole;
    if (field < 0 || field >= m_fields.size()) return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_fields.at(field)));
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_fields.size(); ++i) names.insert(Qt::UserRole + i, m_fields.at(i));
    return names;
}

QVariant KeyedListModel::keyOf(const QVariantMap& row, int position) const {
    return m_keyField.isEmpty() ? QVariant(position) : row.value(QString::fromLatin1(m_keyField));
}

void KeyedListModel::setItems(const QVariantList& items) {
    const int before = int(m_rows.size());
    // Rows whose key is gone leave first.
    QList<QVariant> wanted;
    for (int i = 0; i < items.size(); ++i) wanted << keyOf(items.at(i).toMap(), i);
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(keyOf(m_rows.at(row), row))) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each wanted row is put at its place: updated where it stands, moved or inserted.
    for (int target = 0; target < items.size(); ++target) {
        const QVariantMap next = items.at(target).toMap();
        const QVariant key = wanted.at(target);
        int current = -1;
        for (int row = target; row < m_rows.size(); ++row) {
            if (keyOf(m_rows.at(row), row) == key) {
                current = row;
                break;
            }
        }
        if (current < 0) {
            beginInsertRows({}, target, target);
            m_rows.insert(target, next);
            endInsertRows();
            continue;
        }
        if (current != target) {
            beginMoveRows({}, current, current, {}, target);
            m_rows.move(current, target);
            endMoveRows();
        }
        if (m_rows.at(target) != next) {
            m_rows[target] = next;
            Q_EMIT dataChanged(index(target), index(target));
        }
    }
    if (m_rows.size() != before) Q_EMIT countChanged();
}

}  // namespace kestrova
