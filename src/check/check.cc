#include "check/check.h"
namespace citewalk {
int RunCheck(long, const std::string&) { return 0; }
}
