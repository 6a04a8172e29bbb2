#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace kestrova {

// What a conditional read ended with: `unchanged` when the service answered 304 to the validator
// sent (then `value` is empty and nothing was read), otherwise the answer's value and its validator
// (empty when the service sent none).
template <class T>
struct Conditional {
    bool unchanged = false;
    std::optional<T> value;
    QByteArray validator;
};

// The last validator each of a few polled addresses answered with, beside the value that answer
// was read into: the next poll sends the validator, and a 304 reuses the value instead of reading
// anything. Only answers that were read whole are remembered; the oldest address leaves first.
template <class T>
class ValidatedAnswers {
public:
    explicit ValidatedAnswers(qsizetype capacity = 4) : m_capacity(std::max<qsizetype>(1, capacity)) {}

    // The validator to send for `address`; empty when none is known.
    [[nodiscard]] QByteArray validatorFor(const QString& address) const {
        const Entry* entry = find(address);
        return entry ? entry->validator : QByteArray();
    }
    // The value remembered with `validator` for `address`, or nullptr when another (or none) is.
    [[nodiscard]] const T* valueFor(const QString& address, const QByteArray& validator) const {
        const Entry* entry = find(address);
        return entry && !validator.isEmpty() && entry->validator == validator ? &entry->value : nullptr;
    }
    // An answer read whole; without a validator the address is forgotten, so none is sent.
    void remember(const QString& address, QByteArray validator, T value) {
        forget(address);
        if (validator.isEmpty()) return;
        if (m_entries.size() >= m_capacity) m_entries.removeFirst();
        m_entries.append(Entry{address, std::move(validator), std::move(value)});
    }
    // A poll's answer to the validator `sent`: a 304 takes the value remembered with that validator,
    // and is false when another load replaced it meanwhile (drop the answer: the page already shows
    // newer); any other answer is remembered (or, with no value, forgets the address).
    [[nodiscard]] bool settle(const QString& address, const QByteArray& sent, Conditional<T>& answer) {
        if (answer.unchanged) {
            const T* known = valueFor(address, sent);
            if (!known) return false;
            answer.value = *known;
            return true;
        }
        if (answer.value) remember(address, answer.validator, *answer.value);
        else forget(address);
        return true;
    }
    void forget(const QString& address) {
        m_entries.removeIf([&address](const Entry& entry) { return entry.address == address; });
    }
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QString address;
        QByteArray validator;
        T value;
    };
    [[nodiscard]] const Entry* find(const QString& address) const {
        for (const Entry& entry : m_entries) {
            if (entry.address == address) return &entry;
        }
        return nullptr;
    }
    qsizetype m_capacity;
    QList<Entry> m_entries;
};

}  // namespace kestrova
