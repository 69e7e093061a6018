#ifndef CITEWALK_CHECK_CHECK_H_
#define CITEWALK_CHECK_CHECK_H_
#include <string>
namespace citewalk {
int RunCheck(long pages, const std::string& search_server);
}
#endif
