#pragma once
#include <QPointer>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace kestrova {

// Remembers what each tracked property last read and, on publish(), emits the change signal of
// every property whose value differs since: bindings and listeners re-evaluate only on real
// changes. The owner changes its fields in any order and publishes once its state is whole, so a
// listener never sees half of an update.
class PropertyChanges {
public:
    // `signal` is emitted when any of `reads` (getters of the owner, or callables taking it) gives
    // another value than at the last publish. Values need `==`.
    template <class Owner, class... Reads>
    void track(Owner* owner, void (Owner::*signal)(), Reads... reads) {
        auto read = [owner, reads...] { return std::make_tuple(std::invoke(reads, owner)...); };
        using Values = decltype(read());
        m_entries.push_back(Entry{
            [read, last = std::make_shared<Values>(read())] {
                Values now = read();
                if (now == *last) return false;
                *last = std::move(now);
                return true;
            },
            [guard = QPointer<Owner>(owner), signal] {
                if (guard) Q_EMIT(guard.data()->*signal)();
            }});
    }

    // All values are recorded before the first signal goes out: a listener that reads the owner,
    // or makes it publish again, sees the new state and no signal twice.
    void publish() {
        std::vector<std::function<void()>> due;
        for (auto& entry : m_entries) {
            if (entry.refresh()) due.push_back(entry.fire);
        }
        for (const auto& fire : due) fire();
    }

private:
    struct Entry {
        std::function<bool()> refresh;
        std::function<void()> fire;
    };
    std::vector<Entry> m_entries;
};

}  // namespace kestrova
