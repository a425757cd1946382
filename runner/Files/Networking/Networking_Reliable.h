// Reliable UDP: numbered, checksummed packets resent until acknowledged,
// and a filter on received datagrams that drops damaged packets and
// duplicates and consumes acknowledgements.
#pragma once

#include <cstdint>

// The reliable send behind network_send_udp: bytes of payload sent, -4
// when no more than the header went out, or the send's code less 12.
int RelySendReliable(int socketId, const char* address, int port, const uint8_t* data, int size);
// Whether to deliver the datagram, from *start on.
bool RelyFilterIncomingPacket(int socketId, const uint8_t* data, int length, const char* address, int port,
                              int* start);
// Acknowledgements due and one resend, once per frame.
void RelyTick();
// Forgets every pending packet and peer record.
void RelyReset();
