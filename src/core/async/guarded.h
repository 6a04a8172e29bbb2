#pragma once
#include <qcoro/qcorotask.h>

#include <exception>

namespace kestrova {

// Logs an error nobody caught, scrubbed and without stack trace. The program keeps running.
void reportUncaught(const std::exception_ptr& error);

// Starts a task that nobody waits for; any failure it ends with is reported, never lost.
void runDetached(QCoro::Task<> task);

}  // namespace kestrova
