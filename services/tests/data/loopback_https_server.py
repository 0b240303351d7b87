#!/usr/bin/python3
"""A loopback HTTPS server for the update tests and benchmarks.

  loopback_https_server.py CERT KEY ROUTES LIFETIME_SECONDS

ROUTES is a JSON object: path -> {"status": int, "file": path, "body": text,
"mode": "normal" | "stall" | "overlong" | "nolength" | "generate",
"size": bytes (generate), "location": address (redirects)}. The server
prints its port, then serves until standard input closes or the lifetime
ends. Requests of unknown paths get 404.
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time

CHUNK = 1 << 16


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    routes = {}

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        route = self.routes.get(path)
        if route is None:
            self.send_body(404, b"not found")
            return
        mode = route.get("mode", "normal")
        status = route.get("status", 200)
        if "location" in route:
            self.send_response(status)
            self.send_header("Location", route["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "generate":
            self.send_generated(route["size"], "length" not in route or route["length"])
            return
        body = self.read_body(route)
        if mode == "stall":
            self.send_response(status)
            self.send_header("Content-Length", str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body[:10])
            self.wfile.flush()
            time.sleep(route.get("seconds", 30))
            return
        if mode == "overlong":
            self.send_response(status)
            self.send_header("Content-Length", str(route["length"]))
            self.end_headers()
            self.wfile.write(body)
            self.end_with_close_notify()
            return
        if mode == "nolength":
            self.send_response(status)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.end_with_close_notify()
            return
        self.send_body(status, body)

    def end_with_close_notify(self):
        """Ends a body that runs to the connection's end as TLS asks: with
        close_notify, so the client can tell the end from a cut."""
        self.close_connection = True
        try:
            self.wfile.flush()
            self.connection.unwrap()
        except (OSError, ssl.SSLError, ValueError):
            pass

    def read_body(self, route):
        if "file" in route:
            with open(route["file"], "rb") as f:
                return f.read()
        return route.get("body", "").encode("utf-8")

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_generated(self, size, with_length):
        self.send_response(200)
        if with_length:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        block = bytes(range(256)) * (CHUNK // 256)
        left = size
        try:
            while left > 0:
                part = block[: min(left, CHUNK)]
                self.wfile.write(part)
                left -= len(part)
            if not with_length:
                self.end_with_close_notify()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True


def main():
    cert, key, routes, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    with open(routes, encoding="utf-8") as f:
        Handler.routes = json.load(f)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    deadline = time.monotonic() + lifetime
    stdin_closed = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stdin_closed.set()), daemon=True).start()
    while time.monotonic() < deadline and not stdin_closed.is_set():
        time.sleep(0.1)
    os._exit(0)


if __name__ == "__main__":
    main()
