// PLACEHOLDER: to be replaced by the real output channel.
#include "urllist/output_channel.h"
namespace citewalk {
OutputChannel::~OutputChannel() = default;
void OutputChannel::QOut(std::string_view text) {
  console_.Write("\r\n");
  console_.Write(text);
}
void OutputChannel::QOut() { console_.Write("\r\n"); }
void OutputChannel::SetAlternate(std::string_view) {}
Status OutputChannel::SetAlternateFile(const Text&) { return Status::Ok(); }
void OutputChannel::CloseFile() {}
}  // namespace citewalk
