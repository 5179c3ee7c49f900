"""A stand-in for the release API on 127.0.0.1, for the release-check tests.

    release_server.py --routes ROUTES.json --log REQUESTS.jsonl [--hold-until FILE]
                      [--cert PEM --key PEM]

ROUTES.json maps a request path to its answer: {"status": 200, "body": "...", "headers":
{"Location": "..."}}; "body_base64" stands in for "body" when the bytes are not text. Any
other path gets 404. Every request is appended to REQUESTS.jsonl, as one JSON object with
its method, path and headers, before it is answered. With --hold-until, answers wait until
FILE exists. With --cert and --key the server speaks HTTPS only.

Prints one line "PORT <n>" on stdout when ready, then serves until killed or until its
standard input reaches end of file, so that a test that dies never leaves it behind.
"""

import argparse
import base64
import http.server
import json
import os
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with self.server.log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "headers": dict(self.headers.items())}) + "\n")
        while self.server.hold_until and not os.path.exists(self.server.hold_until):
            time.sleep(0.01)
        route = self.server.routes.get(self.path, {"status": 404, "body": '{"message": "Not Found"}'})
        if "body_base64" in route:
            body = base64.b64decode(route["body_base64"])
        else:
            body = route.get("body", "").encode("utf-8")
        self.send_response(route.get("status", 200))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that refuses the certificate ends its connection; that is expected.
        pass


def exit_when_stdin_closes():
    while sys.stdin.buffer.read(4096):
        pass
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--hold-until")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    with open(args.routes, encoding="utf-8") as routes:
        server.routes = json.load(routes)
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.hold_until = args.hold_until
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake happens in each request's thread, so a refused one holds nothing up.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)

    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
