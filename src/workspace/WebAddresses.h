#pragma once
// The home page and the five further web links of the help menu. They are
// configuration values of a build; an item without an address is disabled,
// and closing the editor opens the home page only when it has one.
#include <QString>
#include <array>

namespace lumaro {

struct WebLink {
  int commandId = 0;
  QString text;     // menu text
  QString address;  // empty: not configured
};

inline constexpr int kHomePageCommand = 32922;

WebLink HomePageLink();
// Commands 32923 to 32927; a link without text has no menu item.
std::array<WebLink, 5> FurtherWebLinks();

}  // namespace lumaro
