#pragma once
#include <QApplication>

namespace kestrova {

// The application object; an error escaping any event handler is logged and the program keeps running.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kestrova
