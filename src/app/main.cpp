/*
 * The program's entry point, which hands the command line to runApp and exits with its result.
 */
#include "app/app.hpp"

int main(int argc, char** argv) { return kestrel::runApp(argc, argv); }
