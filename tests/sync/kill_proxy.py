"""A loopback HTTP proxy in front of one server that kills a process right
after it has passed on the answer to a PUT: a sync killed with a card
written and the rest of its run not done. It serves one connection at a
time and, once the process is dead, drops its connections, so that
nothing it sent after that answer reaches the server.

    kill_proxy.py UPSTREAM_PORT PID_FILE [--stop]

prints "ready PORT" once it listens. The first PUT answered while
PID_FILE holds a pid kills that process, once; "killed after PUT HREF" in
the log says it is done. With --stop the process is stopped (SIGSTOP)
instead, its connection closed, and the log says "stopped after PUT
HREF". Every other request is passed on, each a line
of the log.
"""
import http.client
import http.server
import os
import signal
import sys
import time

UPSTREAM = int(sys.argv[1])
PID_FILE = sys.argv[2]
STOP = sys.argv[3:] == ["--stop"]
killed = False


def target_pid():
    """The pid to kill, None while there is none."""
    try:
        with open(PID_FILE, encoding="ascii") as f:
            text = f.read().strip()
    except OSError:
        return None
    return int(text) if text else None


def wait_dead(pid):
    for _ in range(200):
        try:
            with open("/proc/%d/stat" % pid, encoding="ascii") as f:
                if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                    return
        except OSError:
            return
        time.sleep(0.01)


def drop_waiting(listening):
    listening.setblocking(False)
    try:
        while True:
            connection, _ = listening.accept()
            connection.close()
    except BlockingIOError:
        pass
    finally:
        listening.setblocking(True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def forward(self):
        global killed
        print("request " + self.command + " " + self.path, flush=True)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("connection", "keep-alive", "host")}
        upstream = http.client.HTTPConnection("127.0.0.1", UPSTREAM, timeout=30)
        upstream.request(self.command, self.path, body, headers)
        answer = upstream.getresponse()
        data = answer.read()
        upstream.close()
        self.send_response_only(answer.status, answer.reason)
        for k, v in answer.getheaders():
            if k.lower() not in ("connection", "keep-alive", "transfer-encoding",
                                 "content-length"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        pid = target_pid() if self.command == "PUT" and not killed else None
        if pid is not None and STOP:
            killed = True
            os.kill(pid, signal.SIGSTOP)
            self.close_connection = True
            print("stopped after PUT " + self.path, flush=True)
        elif pid is not None:
            killed = True
            os.kill(pid, signal.SIGKILL)
            # What the process sent before the signal reached it is
            # dropped with its connections, never passed on: this one, and
            # any it opened meanwhile, which wait to be accepted.
            self.close_connection = True
            wait_dead(pid)
            drop_waiting(self.server.socket)
            print("killed after PUT " + self.path, flush=True)

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.forward
        raise AttributeError(name)

    def log_message(self, *args):
        pass


class Server(http.server.HTTPServer):
    def handle_error(self, request, client_address):
        print("connection from %s:%d lost" % client_address, flush=True)


server = Server(("127.0.0.1", 0), Handler)
print("ready %d" % server.server_address[1], flush=True)
server.serve_forever()
