// The URL list a run leaves (list2.txt) as the fetch reads it, and the parts
// of a search URL the fetch needs.
//
// SplitUrlList(): lines end with LF (a CR before it is dropped); the list
// ends at the first byte 0x1A or at its end; blanks and tabs around a line
// are dropped and blank lines skipped.
// SearchedNumber(): the patent number a search URL asks for, the value of
// its "S1=" parameter before ".PN." or ".UREF." (empty when there is none).
// HitPageUrl(): the same search's hit page `page` (2, 3, ...): the URL with
// its first "&p=1&" made "&p=<page>&"; empty when the URL has none.
#ifndef CITEWALK_FETCH_URL_LIST_H_
#define CITEWALK_FETCH_URL_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace citewalk {

std::vector<std::string> SplitUrlList(std::string_view bytes);
std::string SearchedNumber(std::string_view url);
std::string HitPageUrl(std::string_view url, long page);
// True when `url` is a reference query's first hit page (it holds ".UREF."
// and "&p=1&").
bool IsFirstHitPage(std::string_view url);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_URL_LIST_H_
