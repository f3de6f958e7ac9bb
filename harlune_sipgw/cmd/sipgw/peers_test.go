//go:build peers

// The built gateway against real peers on loopback: sipp as the provider's registrar and coturn as the STUN
// server. Run with `go test -tags peers ./cmd/sipgw`.
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"io"
	"net"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"sync"
	"syscall"
	"testing"
	"time"

	"harlune/sipgw/internal/stun"
)

const (
	providerPassword = "pw-Provider-42"
	storeKey         = "c2lwZ3ctc3RvcmUta2V5LWZvci10ZXN0cy0zMmJ5dGU="
	livekitPass      = "lk-Pass-Secret-77"
	outboundPass     = "ob-Pass-Secret-88"
)

func freePort(t *testing.T, network string) int {
	t.Helper()
	if network == "udp" {
		c, err := net.ListenPacket("udp", "127.0.0.1:0")
		if err != nil {
			t.Fatal(err)
		}
		defer c.Close()
		return c.LocalAddr().(*net.UDPAddr).Port
	}
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer l.Close()
	return l.Addr().(*net.TCPAddr).Port
}

// lockedBuffer collects a process's output while the test reads it.
type lockedBuffer struct {
	mu sync.Mutex
	b  bytes.Buffer
}

func (l *lockedBuffer) Write(p []byte) (int, error) {
	l.mu.Lock()
	defer l.mu.Unlock()
	return l.b.Write(p)
}

func (l *lockedBuffer) String() string {
	l.mu.Lock()
	defer l.mu.Unlock()
	return l.b.String()
}

// waitFor polls cond every 20 ms until it holds or the time is up.
func waitFor(t *testing.T, what string, limit time.Duration, cond func() bool) {
	t.Helper()
	deadline := time.Now().Add(limit)
	for !cond() {
		if time.Now().After(deadline) {
			t.Fatalf("timed out waiting for %s", what)
		}
		time.Sleep(20 * time.Millisecond)
	}
}

func buildGateway(t *testing.T) string {
	dir := os.Getenv("HL_TEST_BUILD_DIR")
	if dir == "" {
		dir = t.TempDir()
	}
	if err := os.MkdirAll(dir, 0o755); err != nil {
		t.Fatal(err)
	}
	bin := filepath.Join(dir, "hl-sipgw")
	out, err := exec.Command("go", "build", "-trimpath", "-o", bin, ".").CombinedOutput()
	if err != nil {
		t.Fatalf("go build: %v\n%s", err, out)
	}
	return bin
}

type gateway struct {
	cmd    *exec.Cmd
	log    *lockedBuffer
	base   string
	token  string
	udp    int
	exited chan error
}

func startGateway(t *testing.T, bin string, env map[string]string) *gateway {
	t.Helper()
	g := &gateway{log: &lockedBuffer{}, token: fmt.Sprintf("%048x", time.Now().UnixNano()), exited: make(chan error, 1)}
	control := freePort(t, "tcp")
	g.base = fmt.Sprintf("http://127.0.0.1:%d", control)
	vars := map[string]string{
		"HL_SIPGW_CONTROL_LISTEN": fmt.Sprintf("127.0.0.1:%d", control), "HL_SIPGW_CONTROL_TOKEN": g.token,
		"HL_SIPGW_LIVEKIT_ADDR": "127.0.0.1:5080", "HL_SIPGW_LIVEKIT_TRANSPORT": "tcp",
		"HL_SIPGW_LIVEKIT_USER": "sipgw", "HL_SIPGW_LIVEKIT_PASS": livekitPass,
		"HL_SIPGW_OUTBOUND_USER": "livekit", "HL_SIPGW_OUTBOUND_PASS": outboundPass,
		"HL_SIPGW_INTERNAL_LISTEN": fmt.Sprintf("127.0.0.1:%d", freePort(t, "tcp")),
		"HL_SIPGW_SIP_TLS":         "", "HL_SIPGW_STORE_KEY": storeKey,
	}
	for k, v := range env {
		vars[k] = v
	}
	g.udp = freePort(t, "udp")
	vars["HL_SIPGW_SIP_UDP"] = fmt.Sprintf("127.0.0.1:%d", g.udp)
	vars["HL_SIPGW_SIP_TCP"] = fmt.Sprintf("127.0.0.1:%d", freePort(t, "tcp"))
	g.cmd = exec.Command(bin)
	g.cmd.Env = os.Environ()
	for k, v := range vars {
		g.cmd.Env = append(g.cmd.Env, k+"="+v)
	}
	g.cmd.Stdout, g.cmd.Stderr = g.log, g.log
	if err := g.cmd.Start(); err != nil {
		t.Fatal(err)
	}
	go func() { g.exited <- g.cmd.Wait() }()
	t.Cleanup(func() { g.stop(t) })
	waitFor(t, "the gateway's health check", 10*time.Second, func() bool {
		resp, err := http.Get(g.base + "/healthz")
		if err != nil {
			return false
		}
		resp.Body.Close()
		return resp.StatusCode == 200
	})
	return g
}

// stop ends the gateway with SIGTERM and returns its exit error (nil for a clean end).
func (g *gateway) stop(t *testing.T) error {
	if g.cmd.ProcessState != nil {
		return nil
	}
	_ = g.cmd.Process.Signal(syscall.SIGTERM)
	select {
	case err := <-g.exited:
		g.exited <- err
		return err
	case <-time.After(10 * time.Second):
		_ = g.cmd.Process.Kill()
		t.Errorf("the gateway did not end on SIGTERM")
		return <-g.exited
	}
}

func (g *gateway) call(t *testing.T, method, path, token string, body []byte) (int, map[string]any) {
	t.Helper()
	req, _ := http.NewRequest(method, g.base+path, bytes.NewReader(body))
	if token != "" {
		req.Header.Set("Authorization", "Bearer "+token)
	}
	req.Header.Set("Content-Type", "application/json")
	resp, err := http.DefaultClient.Do(req)
	if err != nil {
		t.Fatal(err)
	}
	defer resp.Body.Close()
	raw, _ := io.ReadAll(resp.Body)
	out := map[string]any{}
	if resp.Header.Get("Content-Type") == "application/json" {
		if err := json.Unmarshal(raw, &out); err != nil {
			t.Fatalf("%s %s: not JSON: %s", method, path, raw)
		}
	} else {
		out["text"] = string(raw)
	}
	return resp.StatusCode, out
}

func (g *gateway) status(t *testing.T, id string) (string, string) {
	_, out := g.call(t, "GET", "/v1/accounts", g.token, nil)
	list, _ := out["accounts"].([]any)
	for _, item := range list {
		a := item.(map[string]any)
		if a["id"] == id {
			st := a["status"].(map[string]any)
			return st["state"].(string), st["last_error"].(string)
		}
	}
	return "", ""
}

func (g *gateway) registrations(t *testing.T) int {
	_, out := g.call(t, "GET", "/v1/metrics", g.token, nil)
	var n int
	for _, line := range strings.Split(out["text"].(string), "\n") {
		if strings.HasPrefix(line, "sipgw_registrations_total ") {
			fmt.Sscanf(strings.TrimPrefix(line, "sipgw_registrations_total "), "%d", &n)
		}
	}
	return n
}

func accountBody(port int, password, mode string) []byte {
	return accountOver("udp", port, password, mode)
}

func accountOver(transport string, port int, password, mode string) []byte {
	b, _ := json.Marshal(map[string]any{"number": "+441234567890", "domain": "127.0.0.1", "port": port,
		"transport": transport, "username": "alice", "password": password, "mode": mode})
	return b
}

type sipp struct {
	cmd    *exec.Cmd
	out    *lockedBuffer
	port   int
	exited chan error
}

func startSipp(t *testing.T, scenario, transport string) *sipp {
	t.Helper()
	s := &sipp{out: &lockedBuffer{}, port: freePort(t, transport), exited: make(chan error, 1)}
	dir := t.TempDir()
	abs, err := filepath.Abs(filepath.Join("testdata", scenario))
	if err != nil {
		t.Fatal(err)
	}
	s.cmd = exec.Command("sipp", "-sf", abs, "-i", "127.0.0.1", "-p", fmt.Sprint(s.port), "-m", "1", "-nostdin",
		"-timeout", "30", "-timeout_error", "-trace_err", "-error_file", filepath.Join(dir, "errors.log"),
		"-t", map[string]string{"udp": "u1", "tcp": "t1"}[transport])
	s.cmd.Dir = dir
	s.cmd.Stdout, s.cmd.Stderr = s.out, s.out
	if err := s.cmd.Start(); err != nil {
		t.Fatal(err)
	}
	go func() { s.exited <- s.cmd.Wait() }()
	if transport == "tcp" {
		// Over UDP the gateway's retransmissions cover sipp's start; over TCP its first connection must find
		// sipp listening.
		waitFor(t, "sipp to listen", 10*time.Second, func() bool {
			c, err := net.Dial("tcp", fmt.Sprintf("127.0.0.1:%d", s.port))
			if err == nil {
				c.Close()
			}
			return err == nil
		})
	}
	t.Cleanup(func() {
		if s.cmd.ProcessState == nil {
			_ = s.cmd.Process.Kill()
			<-s.exited
		}
	})
	return s
}

// passed waits for sipp to finish its one call and says whether the scenario succeeded.
func (s *sipp) passed(t *testing.T) {
	t.Helper()
	select {
	case err := <-s.exited:
		if err != nil {
			errs, _ := os.ReadFile(filepath.Join(s.cmd.Dir, "errors.log"))
			t.Fatalf("sipp's scenario failed: %v\n%s", err, errs)
		}
	case <-time.After(20 * time.Second):
		t.Fatalf("sipp's scenario did not finish")
	}
}

// startStun starts coturn as the STUN server on a free loopback port. A port is free when it is chosen, but
// another process may bind it before coturn does, and coturn then waits for it, retrying every second,
// instead of failing: such a port is given up for another.
func startStun(t *testing.T) int {
	t.Helper()
	for attempt := 0; attempt < 5; attempt++ {
		if port, ok := tryStun(t); ok {
			return port
		}
	}
	t.Fatal("coturn found each of five free ports taken")
	return 0
}

// tryStun starts coturn on a free port and returns it once coturn answers there, or false when coturn
// reports the port taken.
func tryStun(t *testing.T) (int, bool) {
	t.Helper()
	port := freePort(t, "udp")
	dir := t.TempDir()
	cmd := exec.Command("turnserver", "-n", "--stun-only", "--no-cli", "--no-tls", "--no-dtls", "-L", "127.0.0.1",
		"-p", fmt.Sprint(port), "--log-file", "stdout", "--simple-log", "--pidfile", filepath.Join(dir, "turn.pid"),
		"--db", filepath.Join(dir, "turndb"), "--relay-threads", "1")
	out := &lockedBuffer{}
	cmd.Stdout, cmd.Stderr = out, out
	if err := cmd.Start(); err != nil {
		t.Fatal(err)
	}
	stop := func() { _ = cmd.Process.Kill(); _ = cmd.Wait() }
	probe, err := net.Dial("udp", fmt.Sprintf("127.0.0.1:%d", port))
	if err != nil {
		stop()
		t.Fatal(err)
	}
	defer probe.Close()
	buf := make([]byte, 1500)
	deadline := time.Now().Add(10 * time.Second)
	for {
		req, _ := stun.Request()
		_, _ = probe.Write(req)
		_ = probe.SetReadDeadline(time.Now().Add(100 * time.Millisecond))
		if n, err := probe.Read(buf); err == nil && stun.IsMessage(buf[:n]) {
			t.Cleanup(stop)
			return port, true
		}
		if strings.Contains(out.String(), "Cannot bind") {
			stop()
			return 0, false
		}
		if time.Now().After(deadline) {
			stop()
			t.Fatalf("timed out waiting for coturn to answer on port %d; it wrote:\n%s", port, out.String())
		}
		time.Sleep(20 * time.Millisecond)
	}
}

func TestGatewayAgainstPeers(t *testing.T) {
	bin := buildGateway(t)
	stunPort := startStun(t)
	storeFile := filepath.Join(t.TempDir(), "sipgw-lines.enc")
	env := map[string]string{"HL_SIPGW_STORE_FILE": storeFile, "HL_SIPGW_STUN_SERVER": fmt.Sprintf("127.0.0.1:%d", stunPort)}
	g := startGateway(t, bin, env)

	t.Run("public address from STUN", func(t *testing.T) {
		want := fmt.Sprintf("public address 127.0.0.1:%d (STUN 127.0.0.1:%d)", g.udp, stunPort)
		waitFor(t, want, 10*time.Second, func() bool { return strings.Contains(g.log.String(), want) })
	})

	t.Run("control API refuses what it must", func(t *testing.T) {
		huge := bytes.Repeat([]byte("a"), 1<<20)
		cases := []struct {
			name, method, path, token string
			body                      []byte
			want                      int
		}{
			{"health check needs no token", "GET", "/healthz", "", nil, 200},
			{"accounts without token", "GET", "/v1/accounts", "", nil, 401},
			{"accounts with a wrong token", "GET", "/v1/accounts", wrongToken(g.token), nil, 401},
			{"put without token", "PUT", "/v1/accounts/line9", "", accountBody(5060, "x", "on"), 401},
			{"not JSON", "PUT", "/v1/accounts/line9", g.token, []byte("number=1"), 400},
			{"JSON but not an account", "PUT", "/v1/accounts/line9", g.token, []byte(`[1,2]`), 400},
			{"huge body", "PUT", "/v1/accounts/line9", g.token, huge, 413},
			{"header injection in the user", "PUT", "/v1/accounts/line9", g.token,
				[]byte(`{"number":"+44","domain":"x.test","port":5060,"transport":"udp","username":"a\r\nVia: x","mode":"on"}`), 400},
			{"bad id", "PUT", "/v1/accounts/a%2F..", g.token, accountBody(5060, "x", "on"), 400},
			{"delete of no account", "DELETE", "/v1/accounts/line404", g.token, nil, 404},
			{"test of no account", "POST", "/v1/accounts/line404/test", g.token, nil, 404},
			{"unknown route", "GET", "/v2/else", g.token, nil, 404},
		}
		for _, c := range cases {
			status, out := g.call(t, c.method, c.path, c.token, c.body)
			if status != c.want {
				t.Errorf("%s: status %d, want %d (%v)", c.name, status, c.want, out)
			}
			if status >= 400 {
				if msg, _ := out["error"].(string); msg == "" {
					t.Errorf("%s: no error text in %v", c.name, out)
				}
			}
		}
	})

	for _, c := range []struct{ id, transport, end string }{{"line1", "udp", "delete"}, {"line2", "udp", "off"}, {"line4", "tcp", "delete"}} {
		id, end := c.id, c.end
		t.Run("register, refresh and sign out on "+end+" over "+c.transport, func(t *testing.T) {
			provider := startSipp(t, "provider_register.xml", c.transport)
			before := g.registrations(t)
			status, out := g.call(t, "PUT", "/v1/accounts/"+id, g.token, accountOver(c.transport, provider.port, providerPassword, "on"))
			if status != 200 || out["id"] != id || out["password"] != nil {
				t.Fatalf("put: %d %v", status, out)
			}
			t.Cleanup(func() {
				if t.Failed() {
					errs, _ := os.ReadFile(filepath.Join(provider.cmd.Dir, "errors.log"))
					t.Logf("gateway:\n%s\nsipp:\n%s", g.log.String(), errs)
				}
			})
			waitFor(t, "registered", 10*time.Second, func() bool { s, _ := g.status(t, id); return s == "registered" })
			waitFor(t, "a refresh", 10*time.Second, func() bool { return g.registrations(t) >= before+2 })
			if end == "delete" {
				if status, out := g.call(t, "DELETE", "/v1/accounts/"+id, g.token, nil); status != 200 {
					t.Fatalf("delete: %d %v", status, out)
				}
			} else {
				if status, out := g.call(t, "PUT", "/v1/accounts/"+id, g.token, accountOver(c.transport, provider.port, providerPassword, "off")); status != 200 {
					t.Fatalf("put off: %d %v", status, out)
				}
				if s, _ := g.status(t, id); s != "off" {
					t.Fatalf("state %q after mode off", s)
				}
			}
			provider.passed(t)
		})
	}

	t.Run("wrong password fails with a reason", func(t *testing.T) {
		provider := startSipp(t, "provider_wrong_password.xml", "udp")
		if status, out := g.call(t, "PUT", "/v1/accounts/line3", g.token, accountBody(provider.port, "not-the-password", "on")); status != 200 {
			t.Fatalf("put: %d %v", status, out)
		}
		var lastError string
		waitFor(t, "failed", 10*time.Second, func() bool {
			var s string
			s, lastError = g.status(t, "line3")
			return s == "failed"
		})
		if !strings.Contains(lastError, "refused the user name or password") {
			t.Fatalf("last_error %q", lastError)
		}
		provider.passed(t)
		if status, _ := g.call(t, "DELETE", "/v1/accounts/line3", g.token, nil); status != 200 {
			t.Fatalf("delete: %d", status)
		}
	})

	t.Run("sign-in test of an account that is off", func(t *testing.T) {
		provider := startSipp(t, "provider_test_signin.xml", "udp")
		if status, out := g.call(t, "PUT", "/v1/accounts/test-1", g.token, accountBody(provider.port, providerPassword, "off")); status != 200 {
			t.Fatalf("put: %d %v", status, out)
		}
		status, out := g.call(t, "POST", "/v1/accounts/test-1/test", g.token, nil)
		if status != 200 || out["ok"] != true || out["result"] != "Signed in to 127.0.0.1 as alice." {
			t.Fatalf("test: %d %v", status, out)
		}
		provider.passed(t)
		if status, _ := g.call(t, "DELETE", "/v1/accounts/test-1", g.token, nil); status != 200 {
			t.Fatalf("delete: %d", status)
		}
	})

	t.Run("store is encrypted and survives a restart", func(t *testing.T) {
		if err := g.stop(t); err != nil {
			t.Fatalf("the gateway did not end cleanly: %v\n%s", err, g.log.String())
		}
		raw, err := os.ReadFile(storeFile)
		if err != nil {
			t.Fatal(err)
		}
		for _, clear := range []string{providerPassword, "alice", "+441234567890", "line2"} {
			if bytes.Contains(raw, []byte(clear)) {
				t.Fatalf("the store shows %q in clear", clear)
			}
		}
		again := startGateway(t, bin, env)
		if s, _ := again.status(t, "line2"); s != "off" {
			t.Fatalf("after a restart line2 is %q", s)
		}
		if s, _ := again.status(t, "line1"); s != "" {
			t.Fatalf("the deleted line1 came back as %q", s)
		}
		_ = again.stop(t)
		g.log.Write([]byte(again.log.String()))
	})

	t.Run("no secret in the log", func(t *testing.T) {
		logText := g.log.String()
		for _, secret := range []string{providerPassword, "not-the-password", storeKey, livekitPass, outboundPass, g.token} {
			if strings.Contains(logText, secret) {
				t.Errorf("the log shows a secret")
			}
		}
	})
}

// wrongToken differs from token in its last character only.
func wrongToken(token string) string {
	last := "0"
	if strings.HasSuffix(token, "0") {
		last = "1"
	}
	return token[:len(token)-1] + last
}
