#include "app/GameApplication.h"

static GameApplication application;

int main(int argc, char** argv) { return application.main(argc, argv); }
