/*
 * Hands the command line to bootstrap() and returns its exit code.
 */
#include "app/bootstrap.h"
#include "app/qml_modules.h"

int main(int argc, char** argv) { return kestrova::bootstrap(argc, argv); }
