// PLACEHOLDER: to be replaced by the real setting.
#include "urllist/search_server.h"
namespace citewalk {
SearchServerSetting ResolveSearchServer(const char*) {
  return SearchServerSetting{CITEWALK_DEFAULT_SEARCH_SERVER, ""};
}
}  // namespace citewalk
