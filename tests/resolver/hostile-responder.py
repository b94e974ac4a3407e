#!/usr/bin/env python3
"""A DNS responder for answers the test resolver's dnsmasq will not give: server failures, refusals,
silence, and PTR names that glibc refuses. dnsmasq forwards hostile.kelvarin.test and
66.10.in-addr.arpa here. Standard library only.

    hostile-responder.py PORT
"""
import socket
import struct
import sys
import threading

# Name -> response code for forward queries; None: never answer.
RCODES = {
    "servfail.hostile.kelvarin.test": 2,
    "refused.hostile.kelvarin.test": 5,
    "silent.hostile.kelvarin.test": None,
    "9.0.66.10.in-addr.arpa": None,  # an address whose name is never given
}

# Reverse names -> the raw PTR name (labels as bytes) to answer with.
PTRS = {
    "1.0.66.10.in-addr.arpa": [b"bad\x01name", b"hostile", b"kelvarin", b"test"],
    "2.0.66.10.in-addr.arpa": [b"<b>bold</b>&amp;", b"hostile", b"kelvarin", b"test"],
    "3.0.66.10.in-addr.arpa": [b"two words", b"hostile", b"kelvarin", b"test"],
    "4.0.66.10.in-addr.arpa": [b"line\nbreak", b"hostile", b"kelvarin", b"test"],
}


def read_question(message):
    """The question's name (text), its wire form, and its type."""
    offset, labels = 12, []
    while message[offset]:
        length = message[offset]
        labels.append(message[offset + 1 : offset + 1 + length].decode("latin-1"))
        offset += 1 + length
    end = offset + 1
    qtype = struct.unpack("!H", message[end : end + 2])[0]
    return ".".join(labels).lower(), message[12 : end + 4], qtype


def encode_name(labels):
    return b"".join(bytes([len(label)]) + label for label in labels) + b"\0"


def answer(message):
    ident, flags = struct.unpack("!HH", message[:4])
    name, question, qtype = read_question(message)
    header_flags = 0x8400 | (flags & 0x0100)  # response, authoritative, recursion desired as asked
    if name in RCODES:
        rcode = RCODES[name]
        if rcode is None:
            return None
        return struct.pack("!HHHHHH", ident, header_flags | 0x0080 | rcode, 1, 0, 0, 0) + question
    if name in PTRS and qtype == 12:
        rdata = encode_name(PTRS[name])
        record = b"\xc0\x0c" + struct.pack("!HHIH", 12, 1, 60, len(rdata)) + rdata
        return struct.pack("!HHHHHH", ident, header_flags | 0x0080, 1, 1, 0, 0) + question + record
    return struct.pack("!HHHHHH", ident, header_flags | 0x0080 | 3, 1, 0, 0, 0) + question  # NXDOMAIN


def serve_udp(port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    while True:
        message, peer = sock.recvfrom(4096)
        try:
            reply = answer(message)
        except (IndexError, struct.error):
            continue
        if reply is not None:
            sock.sendto(reply, peer)


def serve_tcp(port):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen()
    while True:
        conn, _ = server.accept()
        with conn:
            try:
                length = struct.unpack("!H", conn.recv(2))[0]
                reply = answer(conn.recv(length))
            except (IndexError, struct.error):
                continue
            if reply is not None:
                conn.sendall(struct.pack("!H", len(reply)) + reply)


if __name__ == "__main__":
    port = int(sys.argv[1])
    threading.Thread(target=serve_tcp, args=(port,), daemon=True).start()
    print("ready", flush=True)
    serve_udp(port)
