#pragma once
namespace kestrel {
int runApp(int argc, char** argv);
}
