/*
 * Defines the two content hosts and always sets them together.
 */
#include "data/Constant.h"

namespace duolink {

std::string Constant::TxtServiceHost = Constant::defaultServiceHost;
std::string Constant::ImageServiceHost = Constant::defaultServiceHost;

void Constant::SetContentServer(const std::string& url) {
    std::string host = url.empty() ? std::string(defaultServiceHost) : url;
    // An empty url has become the default by now, so back() has a character to read.
    if (host.back() != '/') host += '/';
    TxtServiceHost = host;
    ImageServiceHost = host;
}

void Constant::reset() { SetContentServer({}); }

}  // namespace duolink
