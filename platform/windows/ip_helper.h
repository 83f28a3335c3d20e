#pragma once

// IP Helper in the order its headers need: Winsock first, then the interface and route calls.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>
