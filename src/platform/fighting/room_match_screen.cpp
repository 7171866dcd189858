/*
 * Tells what a room needs to show about this device: an address found by walking the system's
 * interface list, and the port set on the manager.
 */
#include "platform/fighting/room_match_screen.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

std::string RoomMatchScreen::localAddress() {
    std::string found = "127.0.0.1";
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        // In host byte order the top byte is the address's first number, and 127 marks loopback.
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            found = text;
            break;
        }
    }
    // Each way out of the loop ends here, so the list is freed once.
    freeifaddrs(list);
    return found;
}

int RoomMatchScreen::networkPort() const {
    const FightManager* m = FightManager::Instance.get();
    return m ? m->networkPort : 0;
}

VP_REGISTER(RoomMatchScreen) {
    type.base<MenuScreen>();
}

}  // namespace vp::fighting
