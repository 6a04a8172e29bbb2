#!/usr/bin/env bash
# Lists what start-up touches of the program, for the link to put side by side at the front of its
# sections: cmake/startup-order.txt (src/CMakeLists.txt passes it to lld in optimised builds).
#   - the program's functions run from the start to the sign-in page, from valgrind's callgrind;
#   - its constants whose pages are read meanwhile: every page of the program's read-only part is
#     made unreadable, and each first read is noted and let through.
# Both come from the start-up probe, offscreen, with nobody signed in. Run it again after a large
# change to start-up; a name the list no longer matches is skipped by the link, nothing breaks.
# Needs valgrind and gcc; it makes a Release build of the probe in BUILD_DIR (build/startup-order).
# Usage: scripts/make-startup-order.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "make-startup-order: valgrind is missing; apt-get install valgrind" >&2; exit 1; }

build="${1:-build/startup-order}"
cmake -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target kestrova_startup_probe
probe="$(realpath "$build/bench/kestrova_startup_probe")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_CACHE_HOME="$work"
export XDG_RUNTIME_DIR="$work"

valgrind --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$work/calls" "$probe" >/dev/null 2>&1

cat >"$work/touch.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

static unsigned long lo, hi;
static unsigned char seen[1 << 17];

static void onFault(int sig, siginfo_t* info, void* context) {
    unsigned long address = (unsigned long)info->si_addr;
    if (address >= lo && address < hi) {
        unsigned long page = (address - lo) / 4096;
        seen[page] = 1;
        mprotect((void*)(lo + page * 4096), 4096, PROT_READ);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

/* The program's own crash handler would take the faults this counts. */
int sigaction(int number, const struct sigaction* action, struct sigaction* previous) {
    static int (*next)(int, const struct sigaction*, struct sigaction*);
    if (!next) next = dlsym(RTLD_NEXT, "sigaction");
    if (number == SIGSEGV && action && action->sa_sigaction != onFault) return 0;
    return next(number, action, previous);
}

__attribute__((constructor)) static void start(void) {
    const char* binary = getenv("TOUCH_BINARY");
    FILE* maps = fopen("/proc/self/maps", "r");
    char line[4096];
    while (binary && maps && fgets(line, sizeof line, maps)) {
        unsigned long from, to, offset;
        char permissions[8];
        if (sscanf(line, "%lx-%lx %7s %lx", &from, &to, permissions, &offset) == 4 && strstr(line, binary) &&
            !strcmp(permissions, "r--p") && offset == 0) {
            lo = from;
            hi = to;
            break;
        }
    }
    if (maps) fclose(maps);
    if (!lo || (hi - lo) / 4096 > sizeof seen) return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &action, 0);
    mprotect((void*)lo, hi - lo, PROT_NONE);
}

__attribute__((destructor)) static void stop(void) {
    const char* out = getenv("TOUCH_OUT");
    FILE* file = out && lo ? fopen(out, "w") : 0;
    if (!file) return;
    for (unsigned long page = 0; page < (hi - lo) / 4096; ++page)
        if (seen[page]) fprintf(file, "%lx\n", page * 4096);
    fclose(file);
}
EOF
gcc -shared -fPIC -O2 "$work/touch.c" -o "$work/touch.so" -ldl
TOUCH_BINARY="$probe" TOUCH_OUT="$work/pages" LD_PRELOAD="$work/touch.so" "$probe" >/dev/null 2>&1 || true
[ -s "$work/pages" ] || { echo "make-startup-order: no page reads were recorded" >&2; exit 1; }

python3 - "$probe" "$work/calls" "$work/pages" >cmake/startup-order.txt <<'EOF'
import subprocess, sys

probe, calls, pages = sys.argv[1:]
# Functions of the program itself (not of the libraries), by their link names.
functions, object_file = set(), None
for line in open(calls, errors="replace"):
    if line.startswith("ob="):
        object_file = line[3:].strip()
    elif line.startswith("fn=") and object_file == probe:
        name = line[3:].strip()
        # Unnamed code ("0x...") and valgrind's own entries ("(below main)") are not link names.
        if not name.startswith(("0x", "(")) and " " not in name:
            functions.add(name)
# Constants on the pages read: a small one whole, a large one when most of it was read. The
# resource blobs share one name per file, so they are left where they are.
read = {int(line, 16) for line in open(pages)}
constants = set()
symbols = subprocess.run(["nm", "-S", "--defined-only", probe], capture_output=True, text=True, check=True).stdout
for line in symbols.splitlines():
    fields = line.split(None, 3)
    if len(fields) != 4 or fields[2] not in "rRdDvV" or fields[3] == "_ZL16qt_resource_data":
        continue
    start, size = int(fields[0], 16), max(int(fields[1], 16), 1)
    spanned = range(start // 4096 * 4096, (start + size - 1) // 4096 * 4096 + 1, 4096)
    hit = sum(1 for page in spanned if page in read)
    if hit and (len(spanned) == 1 or 2 * hit >= len(spanned)):
        constants.add(fields[3])
print("# What start-up touches, for lld's --symbol-ordering-file; made by scripts/make-startup-order.sh.")
print(f"# {len(functions)} functions, then {len(constants)} constants.")
print("\n".join(sorted(functions)))
print("\n".join(sorted(constants)))
EOF
echo "cmake/startup-order.txt: $(grep -vc '^#' cmake/startup-order.txt) names"
