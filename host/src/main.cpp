/*
 * Program entry point; passes the command line unchanged to quenby::run.
 */
#include "app/application.h"

int main(int argc, char** argv) {
  return quenby::run(argc, argv);
}
