#pragma once
// Counts the events of one type that the application delivers, wherever they go: a negative
// check waits until the input that could show the fault has arrived, then looks, rather than
// waiting for a time.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>

namespace torvex::test {

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type, std::function<bool(QEvent*)> matches = {})
        : m_type(type), m_matches(std::move(matches)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A spontaneous event reaches its window first, then each widget it is passed on to.
        if (event->type() == m_type && event->spontaneous() && watched->isWindowType() &&
            (!m_matches || m_matches(event)))
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_matches;
    int m_count = 0;
};

} // namespace torvex::test
