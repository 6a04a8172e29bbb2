/*
 * Stores rows as variant maps and tells attached views about changes in the smallest steps it can.
 * setItems() compares the new list with the rows by key, first removing, then walking the targets
 * from the top to move, insert or update. append() and prepend() skip the comparison and announce
 * one block. Structural changes to m_rows sit between the matching begin and end calls, which
 * views need to keep their indexes right.
 */
#include "shared/models/keyed_list_model.h"

#include <QMultiHash>

namespace kestrova {

KeyedListModel::KeyedListModel(QList<QByteArray> fields, QByteArray keyField, QObject* parent)
    : QAbstractListModel(parent), m_fields(std::move(fields)), m_keyField(std::move(keyField)) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    // Roles are Qt::UserRole plus the position in m_fields, as roleNames() hands them out.
    // Built-in roles such as Qt::DisplayRole come out negative and give an empty value.
    const int field = role - Qt::UserRole;
    if (field < 0 || field >= m_fields.size()) return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_fields.at(field)));
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_fields.size(); ++i) names.insert(Qt::UserRole + i, m_fields.at(i));
    return names;
}

// With positions as keys, setItems() changes rows in place and trims or extends the end: five rows
// given three items lose rows 3 and 4.
QVariant KeyedListModel::keyOf(const QVariantMap& row, int position) const {
    return m_keyField.isEmpty() ? QVariant(position) : row.value(QString::fromLatin1(m_keyField));
}

void KeyedListModel::setItems(const QVariantList& items) {
    const int before = int(m_rows.size());
    // Keys are looked up by their text, then compared exactly: a long list stays linear.
    QList<QVariant> wanted;
    QMultiHash<QString, int> wantedByText;
    wanted.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        wanted << keyOf(items.at(i).toMap(), i);
        wantedByText.insert(wanted.last().toString(), i);
    }
    // Several positions may share one text, hence the multi-hash; its equal keys sit together, so
    // the walk can stop at the first different one.
    const auto isWanted = [&](const QVariant& key) {
        const QString text = key.toString();
        for (auto it = wantedByText.constFind(text); it != wantedByText.cend() && it.key() == text; ++it) {
            if (wanted.at(it.value()) == key) return true;
        }
        return false;
    };
    // Rows whose key is gone leave first, each run of neighbours in one step.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (isWanted(keyOf(m_rows.at(row), row))) continue;
        // Going from the end keeps the positions still to be checked unchanged. With keys A B C D
        // E and only A and E wanted, row 3 is the first to go, `first` drops to 1, rows 1 to 3
        // leave together and the loop goes on at row 0.
        int first = row;
        while (first > 0 && !isWanted(keyOf(m_rows.at(first - 1), first - 1))) --first;
        beginRemoveRows({}, first, row);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    // Then each wanted row is put at its place: updated where it stands, moved or inserted.
    for (int target = 0; target < items.size(); ++target) {
        const QVariantMap next = items.at(target).toMap();
        const QVariant key = wanted.at(target);
        int current = -1;
        // Rows above `target` are already placed, so they are not searched. A key that occurs
        // twice in `items` therefore needs a second row, which is inserted if none is left below.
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
            // The search starts at `target`, so a move only ever goes up. That lets the same
            // number serve both Qt's "insert before" destination and QList::move(); moving down
            // would need one more for Qt.
            beginMoveRows({}, current, current, {}, target);
            m_rows.move(current, target);
            endMoveRows();
        }
        if (m_rows.at(target) != next) {
            // Only the fields that changed: a delegate re-reads those and leaves the rest alone.
            QList<int> changed;
            for (int field = 0; field < m_fields.size(); ++field) {
                const QString name = QString::fromLatin1(m_fields.at(field));
                if (m_rows.at(target).value(name) != next.value(name)) changed << Qt::UserRole + field;
            }
            // The row is stored before the signal, so a delegate reading back gets the new values.
            // A difference in a field outside m_fields is stored without a signal.
            m_rows[target] = next;
            if (!changed.isEmpty()) Q_EMIT dataChanged(index(target), index(target), changed);
        }
    }
    // Compared once at the end: replacing one row with another leaves the count as it was and
    // emits nothing.
    if (m_rows.size() != before) Q_EMIT countChanged();
}

void KeyedListModel::append(const QVariantList& items) {
    // An empty list must stop here, as the inclusive range below would end before it starts. Ten
    // rows and five items announce rows 10 to 14.
    if (items.isEmpty()) return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(items.size()) - 1);
    for (const QVariant& item : items) m_rows.append(item.toMap());
    endInsertRows();
    Q_EMIT countChanged();
}

void KeyedListModel::prepend(const QVariantList& items) {
    if (items.isEmpty()) return;
    beginInsertRows({}, 0, int(items.size()) - 1);
    // The new rows go into a fresh list ahead of the old ones, which keeps their order and avoids
    // shifting the old rows once per item.
    QList<QVariantMap> rows;
    rows.reserve(items.size() + m_rows.size());
    for (const QVariant& item : items) rows.append(item.toMap());
    rows.append(m_rows);
    m_rows = std::move(rows);
    endInsertRows();
    Q_EMIT countChanged();
}

}  // namespace kestrova
