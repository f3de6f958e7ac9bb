package main

import (
	"errors"
	"fmt"
	"net"
	"os"
	"path/filepath"
	"strings"
	"sync"
	"syscall"
	"testing"
	"time"
)

func TestAuthorizationMatchesTheDigestExamples(t *testing.T) {
	cases := []struct {
		name string
		c    challenge
		want string
	}{
		// The classic HTTP digest example (qop auth, MD5).
		{"md5 with qop", challenge{realm: "testrealm@host.com", nonce: "dcd98b7102dd2f0e8b11d0f600bfb0c093",
			algorithm: "MD5", qop: "auth"}, `response="6629fae49393a05397450978507c4ef1"`},
		{"md5 without qop", challenge{realm: "testrealm@host.com", nonce: "dcd98b7102dd2f0e8b11d0f600bfb0c093",
			algorithm: "MD5"}, `response="670fd8c2df070c60b045671b8b24ff02"`},
	}
	for _, tc := range cases {
		got, err := authorization(tc.c, "GET", "/dir/index.html", "Mufasa", "Circle Of Life", "0a4f113b", 1)
		if err != nil || !strings.Contains(got, tc.want) {
			t.Errorf("%s: got %q, %v", tc.name, got, err)
		}
	}
	if _, err := authorization(challenge{nonce: "n", algorithm: "SHA-512-256"}, "REGISTER", "sip:x", "u", "p", "c", 1); err == nil {
		t.Error("an unknown algorithm must be refused")
	}
}

func TestParseChallenge(t *testing.T) {
	c, ok := parseChallenge(`Digest realm="a, b", nonce="xyz", qop="auth-int,auth", opaque="o", stale=TRUE, algorithm=md5`)
	if !ok || c.realm != "a, b" || c.nonce != "xyz" || c.qop != "auth" || c.opaque != "o" || !c.stale || c.algorithm != "MD5" {
		t.Fatalf("got %+v", c)
	}
	for _, bad := range []string{`Basic realm="x"`, `Digest realm="x"`, ``} {
		if _, ok := parseChallenge(bad); ok {
			t.Errorf("%q taken as a challenge", bad)
		}
	}
}

func TestParseMessageRefusesBrokenInput(t *testing.T) {
	good := "INVITE sip:a@b SIP/2.0\r\nv: SIP/2.0/UDP 1.2.3.4:5060;branch=z9hG4bK1\r\nf: <sip:x@y>;tag=1\r\n" +
		"t: <sip:a@b>\r\ni: abc\r\nCSeq: 1 INVITE\r\nl: 4\r\n\r\nbodyEXTRA"
	m, err := parseMessage([]byte(good))
	if err != nil || m.get("Call-ID") != "abc" || string(m.body) != "body" || m.method != "INVITE" {
		t.Fatalf("good message: %v %+v", err, m)
	}
	cases := map[string]string{
		"no Call-ID":          strings.Replace(good, "i: abc\r\n", "", 1),
		"Content-Length long": strings.Replace(good, "l: 4", "l: 400", 1),
		"Content-Length bad":  strings.Replace(good, "l: 4", "l: -1", 1),
		"no end of headers":   strings.Split(good, "\r\n\r\n")[0],
		"binary":              "\x00\x01\x02\xff\r\n\r\n",
		"bad status":          "SIP/2.0 99 Odd\r\n\r\n",
	}
	for name, data := range cases {
		if _, err := parseMessage([]byte(data)); err == nil {
			t.Errorf("%s: accepted", name)
		}
	}
}

func TestConfigNeedsEveryVariable(t *testing.T) {
	env := map[string]string{"HL_REG_DOMAIN": "x.sip.example.com", "HL_REG_USER": "u", "HL_REG_PASS": "p",
		"HL_NUMBER": "+44 20", "HL_LOCAL_SIP": "127.0.0.1:5080"}
	noFile := func(string) ([]byte, error) { return nil, errors.New("no file expected") }
	c, err := configFromEnv(func(k string) string { return env[k] }, noFile)
	if err == nil || !strings.Contains(err.Error(), "plain") {
		t.Fatalf("a number with a space must be refused, got %v", err)
	}
	env["HL_NUMBER"] = "+4420"
	if c, err = configFromEnv(func(k string) string { return env[k] }, noFile); err != nil || c.registrar != "x.sip.example.com:5060" {
		t.Fatalf("got %+v %v", c, err)
	}
	delete(env, "HL_REG_PASS")
	if _, err := configFromEnv(func(k string) string { return env[k] }, noFile); err == nil || !strings.Contains(err.Error(), "HL_REG_PASS") {
		t.Fatalf("missing password: %v", err)
	}
}

func TestPasswordComesFromItsFileBeforeTheEnvironment(t *testing.T) {
	dir := t.TempDir()
	write := func(name, text string) string {
		path := filepath.Join(dir, name)
		if err := os.WriteFile(path, []byte(text), 0o600); err != nil {
			t.Fatal(err)
		}
		return path
	}
	cases := []struct {
		name, file, envPass, want, wantErr string
	}{
		{name: "file only", file: write("a", "s3cret"), want: "s3cret"},
		{name: "file wins over the environment", file: write("b", "from-file"), envPass: "from-env", want: "from-file"},
		{name: "line end dropped, inner spaces kept", file: write("c", " two words \r\n"), want: " two words "},
		{name: "environment without a file", envPass: "from-env", want: "from-env"},
		{name: "empty file", file: write("d", "\n"), envPass: "from-env", wantErr: "missing HL_REG_PASS"},
		{name: "missing file", file: filepath.Join(dir, "gone"), envPass: "from-env", wantErr: "cannot read HL_REG_PASS_FILE"},
	}
	for _, c := range cases {
		env := map[string]string{"HL_REG_DOMAIN": "x.sip.example.com", "HL_REG_USER": "u", "HL_NUMBER": "+4420",
			"HL_LOCAL_SIP": "127.0.0.1:5080", "HL_REG_PASS": c.envPass, "HL_REG_PASS_FILE": c.file}
		got, err := configFromEnv(func(k string) string { return env[k] }, os.ReadFile)
		switch {
		case c.wantErr != "" && (err == nil || !strings.Contains(err.Error(), c.wantErr)):
			t.Errorf("%s: error %v, want %q", c.name, err, c.wantErr)
		case c.wantErr == "" && err != nil:
			t.Errorf("%s: %v", c.name, err)
		case c.wantErr == "" && got.pass != c.want:
			t.Errorf("%s: password %q, want %q", c.name, got.pass, c.want)
		}
	}
}

// peer is one end on loopback UDP: the registrar, the far side or the local SIP service.
type peer struct {
	t    *testing.T
	conn *net.UDPConn
}

func newPeer(t *testing.T) *peer {
	conn, err := net.ListenUDP("udp", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1)})
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { conn.Close() })
	return &peer{t, conn}
}

func (p *peer) addr() string { return p.conn.LocalAddr().String() }

func (p *peer) read() (*message, *net.UDPAddr) {
	p.t.Helper()
	buf := make([]byte, maxDatagram)
	p.conn.SetReadDeadline(time.Now().Add(5 * time.Second))
	n, from, err := p.conn.ReadFromUDP(buf)
	if err != nil {
		p.t.Fatalf("%s got nothing: %v", p.addr(), err)
	}
	m, err := parseMessage(buf[:n])
	if err != nil {
		p.t.Fatalf("%s got garbage: %v\n%s", p.addr(), err, buf[:n])
	}
	return m, from
}

func (p *peer) send(m *message, to string) {
	addr, _ := net.ResolveUDPAddr("udp", to)
	if _, err := p.conn.WriteToUDP(m.bytes(), addr); err != nil {
		p.t.Fatal(err)
	}
}

func respond(req *message, code int, reason string, extra ...header) *message {
	r := &message{code: code, reason: reason}
	for _, name := range []string{"Via", "From", "To", "Call-ID", "CSeq", "Record-Route"} {
		for _, h := range req.headers {
			if strings.EqualFold(h.name, name) {
				r.headers = append(r.headers, h)
			}
		}
	}
	r.headers = append(r.headers, extra...)
	return r
}

func loopbackOf(b *bridge) string {
	return net.JoinHostPort("127.0.0.1", fmt.Sprint(b.conn.LocalAddr().(*net.UDPAddr).Port))
}

type lockedLog struct {
	mu    sync.Mutex
	lines []string
}

func (l *lockedLog) Write(p []byte) (int, error) {
	l.mu.Lock()
	defer l.mu.Unlock()
	l.lines = append(l.lines, strings.TrimSpace(string(p)))
	return len(p), nil
}

func (l *lockedLog) text() string {
	l.mu.Lock()
	defer l.mu.Unlock()
	return strings.Join(l.lines, "\n")
}

// runBridge starts a bridge with `pass` against `registrar`; it runs until `stop` gets a signal.
func runBridge(t *testing.T, registrar, local *peer, user, pass string) (*bridge, *lockedLog, chan os.Signal, chan int) {
	log := &lockedLog{}
	b, err := newBridge(config{domain: "example.test", user: user, pass: pass, number: "+441234567890",
		registrar: registrar.addr(), local: local.addr()}, log)
	if err != nil {
		t.Fatal(err)
	}
	stop := make(chan os.Signal, 1)
	done := make(chan int, 1)
	go func() { done <- b.run(stop) }()
	return b, log, stop, done
}

// startBridge signs a bridge in to `registrar` (answered without a challenge) and returns it running.
func startBridge(t *testing.T, registrar, local *peer) (*bridge, *lockedLog, chan os.Signal, chan int) {
	b, log, stop, done := runBridge(t, registrar, local, "hl-user", "pw")
	reg, _ := registrar.read()
	if reg.method != "REGISTER" || !strings.Contains(reg.get("Contact"), "sip:hl-user@") {
		t.Fatalf("not a REGISTER: %+v", reg)
	}
	registrar.send(respond(reg, 200, "OK", header{"Expires", "300"}), loopbackOf(b))
	deadline := time.Now().Add(5 * time.Second)
	for !strings.Contains(log.text(), "registered hl-user@example.test for 300 s") {
		if time.Now().After(deadline) {
			t.Fatalf("no registration line: %q", log.text())
		}
		time.Sleep(5 * time.Millisecond)
	}
	return b, log, stop, done
}

func TestCallIsCarriedBothWays(t *testing.T) {
	registrar, far, local := newPeer(t), newPeer(t), newPeer(t)
	b, _, stop, done := startBridge(t, registrar, local)
	bridgeAddr := loopbackOf(b)

	invite := &message{request: true, method: "INVITE", uri: "sip:hl-user@" + bridgeAddr, body: []byte("v=0\r\n")}
	invite.headers = []header{
		{"Via", "SIP/2.0/UDP " + far.addr() + ";branch=z9hG4bKfar1"},
		{"Max-Forwards", "70"},
		{"From", "<sip:+15550001@twilio.test>;tag=far"},
		{"To", "<sip:hl-user@example.test>"},
		{"Call-ID", "call-1"},
		{"CSeq", "1 INVITE"},
		{"Contact", "<sip:far@" + far.addr() + ">"},
		{"Content-Type", "application/sdp"},
	}
	far.send(invite, bridgeAddr)

	in, _ := local.read()
	if in.uri != "sip:+441234567890@"+local.addr() || !strings.HasPrefix(in.get("To"), "<sip:+441234567890@") {
		t.Fatalf("the local service must see the number: %s / %s", in.uri, in.get("To"))
	}
	if vias := in.values("Via"); len(vias) != 2 || !strings.Contains(vias[1], "z9hG4bKfar1") {
		t.Fatalf("vias: %v", vias)
	}
	if rr := in.values("Record-Route"); len(rr) != 2 || in.get("Max-Forwards") != "69" || string(in.body) != "v=0\r\n" {
		t.Fatalf("record-route %v, max-forwards %s, body %q", rr, in.get("Max-Forwards"), in.body)
	}

	ok := respond(in, 200, "OK", header{"Contact", "<sip:lk@" + local.addr() + ">"})
	ok.set("To", in.get("To")+";tag=lk")
	local.send(ok, bridgeAddr)
	answer, _ := far.read()
	if answer.code != 200 || answer.get("To") != "<sip:hl-user@example.test>;tag=lk" || len(answer.values("Via")) != 1 {
		t.Fatalf("answer to the far side: %d %q %v", answer.code, answer.get("To"), answer.values("Via"))
	}

	// Each side routes its in-dialog requests by the Record-Route set: the far side in reverse order.
	rr := answer.values("Record-Route")
	bye := &message{request: true, method: "BYE", uri: "sip:lk@" + local.addr()}
	bye.headers = []header{
		{"Via", "SIP/2.0/UDP " + far.addr() + ";branch=z9hG4bKfar2"},
		{"Route", rr[1]}, {"Route", rr[0]},
		{"From", "<sip:+15550001@twilio.test>;tag=far"},
		{"To", "<sip:hl-user@example.test>;tag=lk"},
		{"Call-ID", "call-1"},
		{"CSeq", "2 BYE"},
	}
	far.send(bye, bridgeAddr)
	if got, _ := local.read(); got.method != "BYE" || len(got.values("Route")) != 0 {
		t.Fatalf("BYE inward: %s routes %v", got.method, got.values("Route"))
	}

	reinvite := &message{request: true, method: "BYE", uri: "sip:far@" + far.addr()}
	reinvite.headers = []header{
		{"Via", "SIP/2.0/UDP " + local.addr() + ";branch=z9hG4bKlk1"},
		{"Route", rr[0]}, {"Route", rr[1]},
		{"From", "<sip:+441234567890@x>;tag=lk"},
		{"To", "<sip:+15550001@twilio.test>;tag=far"},
		{"Call-ID", "call-1"},
		{"CSeq", "1 BYE"},
	}
	local.send(reinvite, bridgeAddr)
	if got, _ := far.read(); got.method != "BYE" || len(got.values("Via")) != 2 {
		t.Fatalf("BYE outward: %+v", got)
	}

	stop <- syscall.SIGTERM
	unreg, _ := registrar.read()
	if unreg.get("Expires") != "0" {
		t.Fatalf("sign-out must ask for expires 0: %q", unreg.get("Expires"))
	}
	registrar.send(respond(unreg, 200, "OK"), bridgeAddr)
	if code := <-done; code != 0 {
		t.Fatalf("exit %d", code)
	}
}

func TestCallsForOthersAndForgedRoutesAreRefused(t *testing.T) {
	registrar, far, local := newPeer(t), newPeer(t), newPeer(t)
	b, _, _, _ := startBridge(t, registrar, local)
	bridgeAddr := loopbackOf(b)
	base := []header{
		{"Via", "SIP/2.0/UDP " + far.addr() + ";branch=z9hG4bKx"},
		{"From", "<sip:a@b>;tag=1"},
		{"Call-ID", "other"},
	}
	cases := []struct {
		name, method, uri, to, route string
		want                         int
	}{
		{"another user", "INVITE", "sip:someone@" + bridgeAddr, "<sip:someone@x>", "", 404},
		// A Route that only looks like ours must not turn the bridge into a relay towards anywhere.
		{"forged inside route", "BYE", "sip:victim@192.0.2.1", "<sip:v@x>;tag=2",
			"<sip:" + bridgeAddr + ";lr;hlreg=in000000000000>", 481},
		{"options ping", "OPTIONS", "sip:hl-user@" + bridgeAddr, "<sip:hl-user@x>", "", 200},
	}
	for _, tc := range cases {
		m := &message{request: true, method: tc.method, uri: tc.uri}
		m.headers = append(append([]header{}, base...), header{"To", tc.to}, header{"CSeq", "1 " + tc.method})
		if tc.route != "" {
			m.headers = append(m.headers, header{"Route", tc.route})
		}
		far.send(m, bridgeAddr)
		got, _ := far.read()
		if got.code != tc.want {
			t.Errorf("%s: got %d, want %d", tc.name, got.code, tc.want)
		}
	}
}

func TestWrongPasswordIsReportedWithoutTheWordOfSuccess(t *testing.T) {
	registrar, local := newPeer(t), newPeer(t)
	b, log, stop, done := runBridge(t, registrar, local, "u", "wrong")
	bridgeAddr := loopbackOf(b)
	challenge := header{"WWW-Authenticate", `Digest realm="r", nonce="n1", qop="auth"`}
	first, _ := registrar.read()
	registrar.send(respond(first, 401, "Unauthorized", challenge), bridgeAddr)
	second, _ := registrar.read()
	auth := second.get("Authorization")
	if !strings.Contains(auth, `username="u"`) || !strings.Contains(auth, "nc=00000001") || strings.Contains(auth, "wrong") {
		t.Fatalf("authorization: %q", auth)
	}
	registrar.send(respond(second, 401, "Unauthorized", challenge), bridgeAddr)
	deadline := time.Now().Add(5 * time.Second)
	for !strings.Contains(log.text(), "failed: 401 Unauthorized") {
		if time.Now().After(deadline) {
			t.Fatalf("no failure line: %q", log.text())
		}
		time.Sleep(5 * time.Millisecond)
	}
	// The engine takes any line with "registered" for success.
	if strings.Contains(log.text(), "registered") {
		t.Fatalf("failure reads as success: %q", log.text())
	}
	stop <- syscall.SIGTERM
	if code := <-done; code != 0 {
		t.Fatalf("exit %d", code)
	}
}

func TestRegistrationIsRefreshedBeforeItRunsOut(t *testing.T) {
	registrar, local := newPeer(t), newPeer(t)
	b, log, stop, done := runBridge(t, registrar, local, "u", "p")
	first, _ := registrar.read()
	// The registrar grants 2 s: the bridge comes back after about half of it, on the same Call-ID.
	registrar.send(respond(first, 200, "OK", header{"Expires", "2"}), loopbackOf(b))
	began := time.Now()
	again, _ := registrar.read()
	if waited := time.Since(began); waited < 500*time.Millisecond || waited > 1900*time.Millisecond {
		t.Fatalf("refreshed after %v", waited)
	}
	n1, _ := first.cseq()
	n2, _ := again.cseq()
	if again.get("Call-ID") != first.get("Call-ID") || n2 <= n1 || again.get("Expires") != "600" {
		t.Fatalf("refresh: %q %d->%d expires %q", again.get("Call-ID"), n1, n2, again.get("Expires"))
	}
	registrar.send(respond(again, 200, "OK", header{"Expires", "2"}), loopbackOf(b))
	if strings.Count(log.text(), "registered") > 1 {
		t.Fatalf("a refresh is not a new sign-in: %q", log.text())
	}
	stop <- syscall.SIGTERM
	bye, _ := registrar.read()
	registrar.send(respond(bye, 200, "OK"), loopbackOf(b))
	if code := <-done; code != 0 {
		t.Fatalf("exit %d", code)
	}
}
