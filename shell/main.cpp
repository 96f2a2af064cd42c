/*
 * Process entry point that hands all work to quorvell::run(); when that returns, main ends with
 * exit status 0.
 */
#include "run/run.h"

int main() {
  quorvell::run();
}
