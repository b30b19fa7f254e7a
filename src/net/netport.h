// The TCP port of the network game: 5790, unless TAMSEL_NET_PORT names
// another (tests and two programs on one machine beside another game).
#pragma once

#include <QtGlobal>

namespace tamsel {

inline constexpr quint16 kDefaultNetPort = 5790;

inline quint16 configuredNetPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("TAMSEL_NET_PORT", &ok);
    return ok && port > 0 && port < 65536 ? static_cast<quint16>(port) : kDefaultNetPort;
}

}  // namespace tamsel
