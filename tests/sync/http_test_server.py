# A small HTTP server for the HTTP client's tests, on 127.0.0.1:PORT:
#   /to/PATH       301 to PATH on this server
#   /away          302 to the same path on "localhost" (another host name)
#   /loop          302 to itself
#   /see-other     303 to /target (the method becomes GET)
#   /target        200, the method and the body it got as "METHOD BODY"
#   /connections   200, how many connections it accepted so far
# Connections are kept open between requests (HTTP/1.1).
#   python3 http_test_server.py PORT
import http.server
import sys

connections = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        global connections
        connections += 1
        super().setup()

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", location=None):
        self.send_response(status)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        port = self.server.server_address[1]
        if self.path.startswith("/to/"):
            self.answer(301, location=self.path[3:])
        elif self.path == "/away":
            self.answer(302, location="http://localhost:%d/target" % port)
        elif self.path == "/loop":
            self.answer(302, location="/loop")
        elif self.path == "/see-other":
            self.answer(303, location="/target")
        elif self.path == "/target":
            self.answer(200, self.command.encode() + b" " + body)
        elif self.path == "/connections":
            self.answer(200, str(connections).encode())
        else:
            self.answer(404)

    do_GET = do_PUT = do_POST = do_DELETE = do_PROPFIND = do_REPORT = handle_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
print("ready", flush=True)
server.serve_forever()
