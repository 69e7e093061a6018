// The URL list a run leaves (list2.txt) as the fetch reads it, and the
// site's URL forms the fetch asks for. Only links on the search server are
// ever followed.
#ifndef CITEWALK_FETCH_URL_LIST_H_
#define CITEWALK_FETCH_URL_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace citewalk {

// Lines end with LF (a CR before it is dropped); the list ends at the first
// byte 0x1A or at its end; blanks and tabs around a line are dropped and
// blank lines skipped.
std::vector<std::string> SplitUrlList(std::string_view bytes);

struct ListedUrl {
  enum Kind {
    kDocumentOf,  // patent-number query: the document of `patent`
    kHitOneOf,    // reference query: the document of the one patent citing `patent`
    kOther,       // no search the fetch knows
  } kind = kOther;
  std::string patent;  // as written in the URL
};
// What a URL of the list asks for. On the site both forms open a document:
// a patent-number query (S1=Y.PN.) the document of Y; a reference query
// (S1=X.UREF.) the document of hit 1 of the search for the patents citing
// X, the one patent that cites X.
ListedUrl ReadListedUrl(std::string_view url);

// 1 to 15 letters and digits: the only patent numbers used in a URL or a
// file name.
bool IsPatentNumber(std::string_view text);

// The hit list of the patents citing `patent`, hit page 1, in the form of a
// document's "[Referenced By]" link.
std::string HitListUrl(const std::string& server, std::string_view patent);
// A link of a page (a path on the site, "/..."), as a URL on the search
// server; empty for any other link (another host, a scheme, blanks or
// control bytes), which is never followed.
std::string OnSite(const std::string& server, std::string_view link);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_URL_LIST_H_
