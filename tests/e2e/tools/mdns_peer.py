#!/usr/bin/env python3
"""The Linux side of the discovery scenario: a device speaking multicast DNS on one local address.

  mdns_peer.py query ADDRESS SECONDS [SKIP_ID]
      asks for the service type on ADDRESS's interface (once a second) and prints the first
      announcement of another device (not SKIP_ID) as JSON: header flags, record count, SRV port, A
      address and the TXT strings in their order.
  mdns_peer.py fetch ADDRESS PORT PATH OUT
      sends a GET of PATH to ADDRESS:PORT, writes the response head to OUT.head and the body to OUT.
  mdns_peer.py peer ADDRESS SECONDS OUT
      listens on a free TCP port, announces a device whose wallpaper is served there (once a second)
      and writes the first request it receives to OUT; answers it with 404.
"""
import json
import socket
import struct
import sys
import time

GROUP = "224.0.0.251"
PORT = 5353
SERVICE = "_quorv._tcp.local"
PEER_ID = "00000000000000000000000000000001"


def dns_name(name):
    out = b""
    for label in name.split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def record(name, rtype, rclass, rdata):
    return dns_name(name) + struct.pack(">HHIH", rtype, rclass, 120, len(rdata)) + rdata


def read_name(message, offset, depth=0):
    if depth > 8:
        raise ValueError("name pointers too deep")
    labels = []
    while True:
        length = message[offset]
        if length == 0:
            return ".".join(labels), offset + 1
        if length & 0xC0 == 0xC0:
            target = struct.unpack(">H", message[offset:offset + 2])[0] & 0x3FFF
            rest, _ = read_name(message, target, depth + 1)
            return ".".join(labels + [rest]), offset + 2
        labels.append(message[offset + 1:offset + 1 + length].decode())
        offset += 1 + length


def parse(message):
    flags, qd, an, ns, ar = struct.unpack(">HHHHH", message[2:12])
    offset = 12
    for _ in range(qd):
        _, offset = read_name(message, offset)
        offset += 4
    result = {"flags": flags, "answers": an, "records": []}
    for _ in range(an + ns + ar):
        name, offset = read_name(message, offset)
        rtype, rclass, ttl, length = struct.unpack(">HHIH", message[offset:offset + 10])
        offset += 10
        rdata = message[offset:offset + length]
        offset += length
        result["records"].append({"name": name, "type": rtype, "class": rclass, "ttl": ttl})
        if rtype == 33:
            result["srv_port"] = struct.unpack(">H", rdata[4:6])[0]
        elif rtype == 1:
            result["a"] = socket.inet_ntoa(rdata)
        elif rtype == 16:
            strings, at = [], 0
            while at < len(rdata):
                strings.append(rdata[at + 1:at + 1 + rdata[at]].decode())
                at += 1 + rdata[at]
            result["txt"] = strings
    return result


def mdns_socket(address):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("", PORT))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                    socket.inet_aton(GROUP) + socket.inet_aton(address))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
    sock.settimeout(0.2)
    return sock


def sending_every_second(sock, datagram, seconds):
    """Sends the datagram to the group once a second until `seconds` have passed; yields in between."""
    deadline = time.monotonic() + seconds
    next_send = 0.0
    while time.monotonic() < deadline:
        if time.monotonic() >= next_send:
            sock.sendto(datagram, (GROUP, PORT))
            next_send = time.monotonic() + 1.0
        yield


def query(address, seconds, skip_id=None):
    sock = mdns_socket(address)
    question = struct.pack(">6H", 0, 0, 1, 0, 0, 0) + dns_name(SERVICE) + struct.pack(">HH", 12, 1)
    for _ in sending_every_second(sock, question, seconds):
        try:
            message, _ = sock.recvfrom(4096)
        except socket.timeout:
            continue
        if len(message) < 12 or not message[2] & 0x80:
            continue
        try:
            reading = parse(message)
        except (ValueError, IndexError, UnicodeDecodeError, struct.error):
            continue
        if any(s in ("id=" + PEER_ID, "id=%s" % skip_id) for s in reading.get("txt", [])):
            continue
        print(json.dumps(reading))
        return 0
    print("no announcement within %s s" % seconds, file=sys.stderr)
    return 1


def fetch(address, port, path, out):
    with socket.create_connection((address, int(port)), timeout=10) as conn:
        conn.sendall(("GET %s HTTP/1.1\r\nHost: quorv-peer\r\nConnection: close\r\n\r\n" % path).encode())
        response = b""
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                break
            response += chunk
    head, _, body = response.partition(b"\r\n\r\n")
    with open(out + ".head", "wb") as f:
        f.write(head + b"\r\n\r\n")
    with open(out, "wb") as f:
        f.write(body)
    return 0


def peer(address, seconds, out):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((address, 0))
    listener.listen(4)
    listener.settimeout(0.2)
    http_port = listener.getsockname()[1]
    instance = PEER_ID + "." + SERVICE
    host = PEER_ID + ".local"
    txt = b""
    for entry in ["id=" + PEER_ID, "name=script peer", "fp=" + "ab" * 32, "v=1", "sw=1920", "sh=1080",
                  "wp=http://quorv-peer:%d/wallpaper.png?v=7" % http_port]:
        txt += bytes([len(entry)]) + entry.encode()
    announcement = (struct.pack(">6H", 0, 0x8400, 0, 5, 0, 0) +
                    record(SERVICE, 12, 1, dns_name(instance)) +
                    record("_services._dns-sd._udp.local", 12, 1, dns_name(SERVICE)) +
                    record(instance, 33, 0x8001, struct.pack(">HHH", 0, 0, 40000) + dns_name(host)) +
                    record(instance, 16, 0x8001, txt) +
                    record(host, 1, 0x8001, socket.inet_aton(address)))
    sock = mdns_socket(address)
    for _ in sending_every_second(sock, announcement, seconds):
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        conn.settimeout(10)
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = conn.recv(4096)
            if not chunk:
                break
            request += chunk
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        conn.close()
        with open(out, "wb") as f:
            f.write(request)
        print(http_port)
        return 0
    print("no request within %s s" % seconds, file=sys.stderr)
    return 1


def main(argv):
    if len(argv) in (4, 5) and argv[1] == "query":
        return query(argv[2], float(argv[3]), *argv[4:])
    if len(argv) == 6 and argv[1] == "fetch":
        return fetch(*argv[2:])
    if len(argv) == 5 and argv[1] == "peer":
        return peer(argv[2], float(argv[3]), argv[4])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
