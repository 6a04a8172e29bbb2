#include "core/logging/crash_records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

#include "core/security/public_text_sanitizer.h"

#ifdef KESTROVA_CRASH_STACKS
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <boost/stacktrace.hpp>
#endif

namespace kestrova {

namespace {

// ---- the last log lines, kept for a crash ----

constexpr int kKeptLines = 40;
constexpr std::size_t kLineBytes = 320;

struct KeptLine {
    std::atomic<std::size_t> size{0};
    char text[kLineBytes];
};
KeptLine g_lines[kKeptLines];
std::atomic<std::uint64_t> g_nextLine{0};

constexpr const char* kPendingName = "crash.pending";
constexpr const char* kPendingStackName = "crash.pending.stack";
constexpr int kRecordsKept = 10;

}  // namespace

void rememberForCrashRecord(const char* line, std::size_t size) {
    KeptLine& slot = g_lines[g_nextLine.fetch_add(1, std::memory_order_relaxed) % kKeptLines];
    const std::size_t length = std::min(size, kLineBytes);
    slot.size.store(0, std::memory_order_relaxed);
    std::memcpy(slot.text, line, length);
    slot.size.store(length, std::memory_order_release);
}

#ifdef KESTROVA_CRASH_STACKS

namespace {

// ---- prepared at installation: the handler only reads these ----

char g_pendingPath[4096];
char g_stackPath[4096];
std::string g_header;                               // "version: …" lines
std::atomic<const std::string*> g_modules{nullptr};  // one "module <start> <end> <base> <path>" line each
std::atomic<bool> g_crashing{false};
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[NSIG];
std::terminate_handler g_previousTerminate = nullptr;
std::vector<char> g_alternateStack;

void put(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= std::size_t(n);
    }
}
void put(int fd, const char* text) { put(fd, text, std::strlen(text)); }

// Digits of `value` into `out` (at least `width` of them, zero-padded); returns the end.
char* digits(char* out, unsigned long long value, int width = 1, int base = 10) {
    char buffer[32];
    int n = 0;
    do {
        const unsigned d = unsigned(value % unsigned(base));
        buffer[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= unsigned(base);
    } while (value > 0 || n < width);
    while (n > 0) *out++ = buffer[--n];
    return out;
}

// "2026-01-31 23:59:59 UTC" from the clock, by arithmetic only.
void putTime(int fd) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long long days = now.tv_sec / 86400;
    long long rest = now.tv_sec % 86400;
    // Days since 1970-01-01 to a civil date.
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    char* p = digits(text, year, 4);
    *p++ = '-';
    p = digits(p, month, 2);
    *p++ = '-';
    p = digits(p, day, 2);
    *p++ = ' ';
    p = digits(p, rest / 3600, 2);
    *p++ = ':';
    p = digits(p, rest % 3600 / 60, 2);
    *p++ = ':';
    p = digits(p, rest % 60, 2);
    std::memcpy(p, " UTC\n", 5);
    put(fd, text, std::size_t(p + 5 - text));
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGABRT: return "SIGABRT (aborted)";
        default: return "other";
    }
}

// The pending record and the raw frames of this thread: write(2), open(2) and the unwinder only.
[[gnu::noinline]] void writePendingRecord(const char* reason, const char* detail) {
    const int fd = ::open(g_pendingPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, "Kestrova Studio closed unexpectedly.\ntime: ");
        putTime(fd);
        put(fd, g_header.data(), g_header.size());
        put(fd, "reason: ");
        put(fd, reason);
        if (detail && *detail) {
            put(fd, ": ");
            put(fd, detail);
        }
        put(fd, "\n");
        if (const std::string* modules = g_modules.load(std::memory_order_acquire)) {
            put(fd, modules->data(), modules->size());
        }
        put(fd, "last log lines:\n");
        const std::uint64_t next = g_nextLine.load(std::memory_order_relaxed);
        for (std::uint64_t i = next > kKeptLines ? next - kKeptLines : 0; i < next; ++i) {
            const KeptLine& slot = g_lines[i % kKeptLines];
            const std::size_t size = slot.size.load(std::memory_order_acquire);
            if (size == 0) continue;
            put(fd, "  ");
            put(fd, slot.text, size);
            put(fd, "\n");
        }
        ::close(fd);
    }
    // Every frame: how many are the dumper's own depends on inlining, so the reader leaves out the
    // handler's frames by name.
    boost::stacktrace::safe_dump_to(0, 128, g_stackPath);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
    if (!g_crashing.exchange(true)) {
        char detail[64] = {};
        if (signal == SIGSEGV || signal == SIGBUS) {
            std::memcpy(detail, "address 0x", 10);
            *digits(detail + 10, reinterpret_cast<std::uintptr_t>(info->si_addr), 1, 16) = '\0';
        }
        writePendingRecord(signalName(signal), detail);
    }
    // The crash goes on as it would have without us: a sanitizer's handler reports it, the default
    // ends the process (and dumps core where the system keeps them).
    ::sigaction(signal, &g_previous[signal], nullptr);
    if (info->si_code > 0) return;  // from the processor: the instruction faults again
    (void)context;
    ::raise(signal);
}

void onTerminate() {
    if (!g_crashing.exchange(true)) {
        QByteArray detail;
        if (const std::exception_ptr error = std::current_exception()) {
            detail = "uncaught ";
            if (const std::type_info* type = abi::__cxa_current_exception_type()) {
                int status = 0;
                char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
                detail += status == 0 && name ? name : type->name();
                std::free(name);
            }
            detail += ": " + PublicTextSanitizer::sanitize(errorLogText(error)).toUtf8();
        }
        writePendingRecord("std::terminate", detail.constData());
    }
    std::abort();
}

int collectModule(dl_phdr_info* info, std::size_t, void* out) {
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        start = std::min<std::uintptr_t>(start, info->dlpi_addr + segment.p_vaddr);
        end = std::max<std::uintptr_t>(end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    }
    if (start >= end) return 0;
    const char* name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "<program>";
    char line[64];
    std::string& text = *static_cast<std::string*>(out);
    text += "module 0x";
    text.append(line, digits(line, start, 1, 16));
    text += " 0x";
    text.append(line, digits(line, end, 1, 16));
    text += " 0x";
    text.append(line, digits(line, info->dlpi_addr, 1, 16));
    text += ' ';
    text += name;
    text += '\n';
    return 0;
}

std::string loadedModules() {
    std::string text;
    dl_iterate_phdr(collectModule, &text);
    return text;
}

void copyPath(char (&out)[4096], const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const std::size_t size = std::min<std::size_t>(std::size_t(bytes.size()), sizeof out - 1);
    std::memcpy(out, bytes.constData(), size);
    out[size] = '\0';
}

struct Module {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t base = 0;
    QString path;
};

QList<Module> parseModules(const QString& text) {
    static const QRegularExpression line(QStringLiteral("^module 0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+) (.+)$"),
                                         QRegularExpression::MultilineOption);
    QList<Module> modules;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        modules.append({m.captured(1).toULongLong(nullptr, 16), m.captured(2).toULongLong(nullptr, 16),
                        m.captured(3).toULongLong(nullptr, 16), m.captured(4)});
    }
    return modules;
}

// One frame: its module and offset, and its name (with file and line where known) looked up at
// `lookup` in this process, or empty.
struct NamedFrame {
    QString where;
    QString name;
};

NamedFrame nameFrame(std::uintptr_t address, const QList<Module>& then, const QList<Module>& now, bool exact) {
    NamedFrame frame{QStringLiteral("0x") + QString::number(address, 16), {}};
    for (const Module& module : then) {
        if (address < module.start || address >= module.end) continue;
        const std::uintptr_t offset = address - module.base;
        frame.where = QFileInfo(module.path).fileName() + QStringLiteral("+0x") + QString::number(offset, 16);
        for (const Module& current : now) {
            if (current.path != module.path) continue;
            // A return address lies just past its call, which may end its function: the byte before
            // is still the caller's. Only the instruction that faulted is looked up as it is.
            const boost::stacktrace::frame here(reinterpret_cast<const void*>(current.base + offset - (exact ? 0 : 1)));
            frame.name = QString::fromStdString(here.name());
            const std::string file = here.source_file();
            if (!frame.name.isEmpty() && !file.empty() && here.source_line() > 0) {
                frame.name += QStringLiteral(" at ") + QFileInfo(QString::fromStdString(file)).fileName() + QLatin1Char(':') +
                              QString::number(here.source_line());
            }
            break;
        }
        break;
    }
    return frame;
}

// Names each frame of the dump: the address is moved from where its module lay in the crashed run
// to where the same module lies now, and named from this process's symbols. The handler's own
// frames are left out; after a signal handler comes the kernel's return path, then the instruction
// that faulted.
QString namedStack(const QString& stackPath, const QList<Module>& then) {
    std::ifstream in(QFile::encodeName(stackPath).toStdString(), std::ios::binary);
    if (!in) return QStringLiteral("  (no stack)\n");
    const boost::stacktrace::stacktrace dump = boost::stacktrace::stacktrace::from_dump(in);
    const QList<Module> now = parseModules(QString::fromStdString(loadedModules()));
    QList<std::uintptr_t> addresses;
    QList<NamedFrame> frames;
    for (const auto& frame : dump) {
        addresses << reinterpret_cast<std::uintptr_t>(frame.address());
        frames << nameFrame(addresses.last(), then, now, false);
    }
    qsizetype first = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QString& name = frames[i].name;
        if (name.contains(QLatin1String("writePendingRecord")) || name.contains(QLatin1String("onTerminate"))) {
            first = i + 1;
        } else if (name.contains(QLatin1String("onFatalSignal"))) {
            first = i + 2;  // the kernel's return path
            if (first < frames.size()) frames[first] = nameFrame(addresses[first], then, now, true);
        }
    }
    QString text;
    for (qsizetype i = std::min(first, frames.size()); i < frames.size(); ++i) {
        text += QStringLiteral("  #%1 %2 (%3)\n")
                    .arg(i - first)
                    .arg(frames[i].name.isEmpty() ? QStringLiteral("??") : frames[i].name, frames[i].where);
    }
    return text.isEmpty() ? QStringLiteral("  (no stack)\n") : text;
}

}  // namespace

void installCrashHandlers(const QString& folder, const QString& version) {
    QDir().mkpath(folder);
    copyPath(g_pendingPath, folder + QLatin1Char('/') + QLatin1String(kPendingName));
    copyPath(g_stackPath, folder + QLatin1Char('/') + QLatin1String(kPendingStackName));
    g_header = "version: " + version.toStdString() + "\n";
    g_modules.store(new std::string(loadedModules()), std::memory_order_release);
    // Touch the unwinder once, so a crash does not load it first.
    (void)boost::stacktrace::stacktrace(0, 1);

    // A stack of its own: a thread that overflowed its stack still gets a record.
    g_alternateStack.resize(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack.data();
    alternate.ss_size = g_alternateStack.size();
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) ::sigaction(signal, &action, &g_previous[signal]);
    g_previousTerminate = std::set_terminate(onTerminate);
}

std::optional<QString> collectCrashRecord(const QString& folder) {
    const QDir dir(folder);
    const QString pendingPath = dir.filePath(QLatin1String(kPendingName));
    const QString stackPath = dir.filePath(QLatin1String(kPendingStackName));
    QFile pending(pendingPath);
    if (!pending.open(QIODevice::ReadOnly)) {
        QFile::remove(stackPath);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(pending.readAll());
    const QDateTime when = QFileInfo(pendingPath).lastModified();
    pending.close();

    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("last log lines:"))) kept << QStringLiteral("stack:\n") + namedStack(stackPath, parseModules(text)).chopped(1);
        if (!line.startsWith(QLatin1String("module "))) kept << line;
    }
    const QString record = dir.filePath(QStringLiteral("crash-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                        QStringLiteral(".txt"));
    QFile out(record);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nullopt;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(kept.join(QLatin1Char('\n')).toUtf8());
    out.close();
    QFile::remove(pendingPath);
    QFile::remove(stackPath);

    // Only the latest records stay.
    const QStringList records = dir.entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (qsizetype i = kRecordsKept; i < records.size(); ++i) QFile::remove(dir.filePath(records[i]));
    return record;
}

void noteLoadedModules() {
    // The older list stays allocated: a crash handler may be reading it right now.
    if (g_modules.load()) g_modules.store(new std::string(loadedModules()), std::memory_order_release);
}

#else

// Without the stack library (other systems) the program keeps its logs but writes no crash record.
void installCrashHandlers(const QString&, const QString&) {}
std::optional<QString> collectCrashRecord(const QString&) { return std::nullopt; }
void noteLoadedModules() {}

#endif

}  // namespace kestrova
