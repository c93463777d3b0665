#include "workspace/WebAddresses.h"

namespace lumaro {

// Addresses are set here for a build that has them.
WebLink HomePageLink() {
  return {kHomePageCommand, QStringLiteral("Lumaro主页 ( 功能说明、实例介绍，软件下载 )"), QString()};
}

std::array<WebLink, 5> FurtherWebLinks() {
  return {WebLink{32923, {}, {}}, WebLink{32924, {}, {}}, WebLink{32925, {}, {}}, WebLink{32926, {}, {}},
          WebLink{32927, {}, {}}};
}

}  // namespace lumaro
