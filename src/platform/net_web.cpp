// A page has no sockets and no threads: every call fails, and the score
// request goes through the browser's fetch instead.
#include "platform/platform.h"

int plat_SocketOpen(bool) { return -1; }
void plat_SocketShutdown(int) {}
void plat_SocketClose(int) {}
bool plat_ResolveIpv4(const char*, unsigned int* address) {
    *address = 0;
    return false;
}
bool plat_SocketBind(int, const plat_Ipv4&) { return false; }
bool plat_SocketConnect(int, const plat_Ipv4&) { return false; }
bool plat_SocketListen(int, int) { return false; }
int plat_SocketAccept(int) { return -1; }
int plat_SocketSend(int, const unsigned char*, int) { return -1; }
int plat_SocketReceive(int, unsigned char*, int) { return -1; }
bool plat_SocketLocalAddress(int, plat_Ipv4* address) {
    *address = plat_Ipv4();
    return false;
}
bool plat_StartThread(void (*)(void*), void*) { return false; }
