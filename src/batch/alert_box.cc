// PLACEHOLDER: to be replaced by the real alert box.
#include "batch/alert_box.h"
namespace citewalk {
int RunAlertBox(platform::Console&, const std::vector<std::string>&,
                const std::vector<std::string>&) {
  return 0;
}
}  // namespace citewalk
