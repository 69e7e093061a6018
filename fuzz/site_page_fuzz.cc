// Fuzzes the reader and the judge of the site's pages with random bytes:
// they must never fail, and their answers must hold together (a page
// judged the one asked for is whole and of a kind that answers a request;
// a page judged not says what it was).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "site/judge.h"
#include "site/page.h"

using namespace citewalk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  site::Page page = site::ReadPage(bytes);
  const std::string patent = !page.number.empty() ? page.number : page.searched;
  site::Request requests[3];
  requests[0].kind = site::Request::kDocumentOf;
  requests[1].kind = site::Request::kHitOneDocumentOf;
  requests[2].kind = site::Request::kHitList;
  for (site::Request& request : requests) {
    request.patent = patent.empty() ? "6103599" : patent;
    site::Verdict verdict = site::Judge(page, size, request);
    if (verdict.ok != verdict.what.empty()) abort();
    if (verdict.ok && (!page.whole || page.kind == site::PageKind::kUnknown ||
                       page.kind == site::PageKind::kErrorText)) {
      abort();
    }
  }
  return 0;
}
