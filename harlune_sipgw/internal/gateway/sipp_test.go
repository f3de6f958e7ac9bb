package gateway

import (
	"bytes"
	"context"
	"fmt"
	"log"
	"math/rand"
	"net"
	"os"
	"os/exec"
	"path/filepath"
	"sort"
	"strconv"
	"strings"
	"sync/atomic"
	"testing"
	"text/template"
	"time"

	"harlune/sipgw/internal/bridge"
	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// These tests put the gateway between two sipp instances on loopback: one plays the calling
// side, the other the called side (the media server's SIP service or a provider).

type scenario struct {
	Header    string // an extra header line of the caller's INVITE
	User      string // credentials: the caller answers a 401 with them; the callee checks them
	Pass      string
	Challenge int    // 401 or 407: the callee challenges the INVITE first
	Line      string // the X-HL-Line the callee expects
	Final     int
	Reason    string
	Cancel    bool
	HangUp    bool // this side sends BYE first
	Codec     int  // the callee's audio payload type and rtpmap name: PCMU when not set
	CodecName string
	CSeq      int // filled in: CSeq of the caller's last INVITE
	NextCSeq  int
}

const (
	mediaUser, mediaPass       = "lk-user", "lk-pass-8d1"
	internalUser, internalPass = "out-user", "out-pass-3c9"
	accountUser, accountPass   = "acct", "prov-pass-77"
	lineNumber                 = "+441632960999"
)

type fixedLines []Line

func (f fixedLines) Line(id string) (Line, bool) {
	for _, l := range f {
		if l.ID == id {
			return l, true
		}
	}
	return Line{}, false
}

func (f fixedLines) All() []Line { return append([]Line(nil), f...) }

// Test ports are drawn at random below the kernel's ephemeral range: a port the kernel handed out and
// took back is soon handed to another program's outgoing socket, which then holds it when sipp binds.
var portDraw = rand.New(rand.NewSource(time.Now().UnixNano() ^ int64(os.Getpid())))

// candidatePort is a random port from 10000 up to the start of the ephemeral range.
func candidatePort(span int) int {
	low := 32768
	if raw, err := os.ReadFile("/proc/sys/net/ipv4/ip_local_port_range"); err == nil {
		if fields := strings.Fields(string(raw)); len(fields) == 2 {
			if n, err := strconv.Atoi(fields[0]); err == nil && n > 10000+span {
				low = n
			}
		}
	}
	return 10000 + portDraw.Intn(low-10000-span)
}

// freePort finds a port free for both UDP and TCP on loopback.
func freePort(t *testing.T) int {
	t.Helper()
	for i := 0; i < 200; i++ {
		port := candidatePort(1)
		u, err := net.ListenUDP("udp4", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1), Port: port})
		if err != nil {
			continue
		}
		l, err := net.Listen("tcp4", "127.0.0.1:"+strconv.Itoa(port))
		u.Close()
		if err == nil {
			l.Close()
			return port
		}
	}
	t.Fatal("no free port")
	return 0
}

// mediaPort finds four free consecutive UDP ports: sipp takes audio and video RTP and RTCP.
func mediaPort(t *testing.T) string {
	t.Helper()
	for i := 0; i < 200; i++ {
		base := candidatePort(4)
		var held []*net.UDPConn
		for p := 0; p < 4; p++ {
			c, err := net.ListenUDP("udp4", &net.UDPAddr{IP: net.IPv4(127, 0, 0, 1), Port: base + p})
			if err != nil {
				break
			}
			held = append(held, c)
		}
		for _, c := range held {
			c.Close()
		}
		if len(held) == 4 {
			return strconv.Itoa(base)
		}
	}
	t.Fatal("no four free ports in a row")
	return ""
}

type sippRun struct {
	cmd    *exec.Cmd
	out    bytes.Buffer
	errLog string
	done   chan struct{} // closed when sipp has ended, err then holds how
	err    error
}

// startSipp runs one sipp call of a scenario template with the given arguments.
func startSipp(t *testing.T, name string, sc scenario, args ...string) *sippRun {
	t.Helper()
	if _, err := exec.LookPath("sipp"); err != nil {
		t.Fatal("sipp is needed for the call tests (scripts/deps.sh installs it)")
	}
	sc.CSeq = 1
	if sc.User != "" && sc.Challenge == 0 {
		sc.CSeq = 2
	}
	sc.NextCSeq = sc.CSeq + 1
	if sc.CodecName == "" {
		sc.Codec, sc.CodecName = 0, "PCMU/8000"
	}
	tmpl := template.Must(template.ParseFiles(filepath.Join("testdata", name)))
	dir := t.TempDir()
	file := filepath.Join(dir, name)
	var b bytes.Buffer
	if err := tmpl.Execute(&b, sc); err != nil {
		t.Fatal(err)
	}
	if err := os.WriteFile(file, b.Bytes(), 0o600); err != nil {
		t.Fatal(err)
	}
	// The media ports were free when drawn, but another test may take them before sipp binds them (at
	// once on start): then sipp ends at once, and the call is tried again on other media ports.
	for attempt := 1; ; attempt++ {
		r := runSipp(t, dir, file, args)
		select {
		case <-r.done:
			errs, _ := os.ReadFile(r.errLog)
			taken := strings.Contains(r.out.String()+string(errs), "Address already in use")
			if attempt < 3 && taken && replaceMediaPort(t, args) {
				continue
			}
		case <-time.After(200 * time.Millisecond):
		}
		return r
	}
}

// replaceMediaPort draws new media ports for the "-mp" argument; false when there is none.
func replaceMediaPort(t *testing.T, args []string) bool {
	for i := 0; i+1 < len(args); i++ {
		if args[i] == "-mp" {
			args[i+1] = mediaPort(t)
			return true
		}
	}
	return false
}

func runSipp(t *testing.T, dir, file string, args []string) *sippRun {
	t.Helper()
	r := &sippRun{errLog: filepath.Join(dir, "errors.log"), done: make(chan struct{})}
	all := append([]string{"-sf", file, "-m", "1", "-timeout", "20s", "-timeout_error", "-nostdin",
		"-trace_err", "-error_file", r.errLog, "-trace_msg", "-message_file", filepath.Join(dir, "messages.log"),
		"-i", "127.0.0.1"}, args...)
	r.cmd = exec.Command("sipp", all...)
	r.cmd.Dir = dir
	r.cmd.Stdout, r.cmd.Stderr = &r.out, &r.out
	if err := r.cmd.Start(); err != nil {
		t.Fatal(err)
	}
	go func() { r.err = r.cmd.Wait(); close(r.done) }()
	t.Cleanup(func() {
		select {
		case <-r.done:
		default:
			r.cmd.Process.Kill()
			<-r.done
		}
	})
	return r
}

// waitAll checks that each sipp's call went as its scenario says, showing every log on failure.
func waitAll(t *testing.T, runs map[string]*sippRun) {
	t.Helper()
	failed := false
	var report bytes.Buffer
	for who, r := range runs {
		select {
		case <-r.done:
		case <-time.After(30 * time.Second):
			r.cmd.Process.Kill()
			<-r.done
		}
		errs, _ := os.ReadFile(r.errLog)
		msgs, _ := os.ReadFile(filepath.Join(filepath.Dir(r.errLog), "messages.log"))
		fmt.Fprintf(&report, "== %s (%v)\n%s\n%s\n", who, r.err, tail(string(errs), 2000), tail(string(msgs), 5000))
		failed = failed || r.err != nil
	}
	if failed {
		t.Fatal(report.String())
	}
}

func tail(s string, n int) string {
	if len(s) > n {
		return s[len(s)-n:]
	}
	return s
}

// waitListening waits until sipp listens on port (TCP), or has taken it (UDP).
func (r *sippRun) waitListening(t *testing.T, transport string, port int) {
	t.Helper()
	addr := "127.0.0.1:" + strconv.Itoa(port)
	for end := time.Now().Add(10 * time.Second); time.Now().Before(end); time.Sleep(10 * time.Millisecond) {
		select {
		case <-r.done:
			errs, _ := os.ReadFile(r.errLog)
			t.Fatalf("sipp ended early (%v):\n%s\n%s", r.err, tail(string(errs), 2000), tail(r.out.String(), 3000))
		default:
		}
		if transport == "tcp" {
			if c, err := net.Dial("tcp", addr); err == nil {
				c.Close()
				return
			}
			continue
		}
		// Binding the port to see whether it is taken could take it from sipp at its start.
		if udpPortBound(t, port) {
			return
		}
	}
	t.Fatalf("sipp is not listening on %s %s", transport, addr)
}

// udpPortBound tells whether some socket is bound to the loopback UDP port, as the kernel lists them.
func udpPortBound(t *testing.T, port int) bool {
	t.Helper()
	table, err := os.ReadFile("/proc/net/udp")
	if err != nil {
		t.Fatal(err)
	}
	local := fmt.Sprintf("0100007F:%04X", port)
	for _, line := range strings.Split(string(table), "\n")[1:] {
		if fields := strings.Fields(line); len(fields) > 1 && fields[1] == local {
			return true
		}
	}
	return false
}

type testGateway struct {
	*Gateway
	public *sipx.Transport
}

func (g testGateway) publicUDP() string { return g.public.UDPAddr().String() }

func startGateway(t *testing.T, mediaServer sipx.Target, lines Lines) testGateway {
	t.Helper()
	pub := sipx.New(sipx.Options{})
	ports, _ := bridge.NewPorts(0, 0)
	gw := New(Options{Public: pub, Lines: lines, Ports: ports, MediaServer: mediaServer,
		MediaCreds:   outbound.Creds{User: mediaUser, Password: mediaPass},
		InternalUser: internalUser, InternalPass: internalPass,
		Logger: log.New(testWriter{t}, "gateway: ", 0)})
	pub.SetHandler(gw.HandleProvider)
	pub.OnStrayResponse(gw.HandleStrayResponse)
	if err := pub.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	if err := pub.ListenTCP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	if err := gw.ListenInternal("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { gw.Close(); pub.Close() })
	return testGateway{gw, pub}
}

type testWriter struct{ t *testing.T }

func (w testWriter) Write(b []byte) (int, error) {
	w.t.Log(string(bytes.TrimSpace(b)))
	return len(b), nil
}

func line7(providerPort int) Line {
	return Line{ID: "line7", TakesCalls: true, Account: outbound.Account{Number: lineNumber, Domain: "127.0.0.1",
		Port: providerPort, Transport: "udp", Username: accountUser, Password: accountPass}}
}

func TestProviderCallReachesTheMediaServerSignedInOverTCP(t *testing.T) {
	cases := []struct {
		name               string
		final              int
		reason             string
		cancel             bool
		providerHangsUp    bool
		mediaServerHangsUp bool
	}{
		{name: "answered, provider hangs up", final: 200, providerHangsUp: true},
		{name: "answered, media server hangs up", final: 200, mediaServerHangsUp: true},
		{name: "busy", final: 486, reason: "Busy Here"},
		{name: "declined", final: 603, reason: "Decline"},
		{name: "unavailable", final: 480, reason: "Temporarily Unavailable"},
		{name: "no such number", final: 404, reason: "Not Found"},
		{name: "caller gives up while ringing", final: 487, cancel: true},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			sipPort := freePort(t)
			callee := startSipp(t, "uas.xml", scenario{Challenge: 401, User: mediaUser, Pass: mediaPass, Line: "line7",
				Final: c.final, Reason: c.reason, Cancel: c.cancel, HangUp: c.mediaServerHangsUp},
				"-t", "t1", "-p", strconv.Itoa(sipPort), "-mp", mediaPort(t))
			callee.waitListening(t, "tcp", sipPort)
			gw := startGateway(t, sipx.Target{Transport: "tcp", Addr: "127.0.0.1:" + strconv.Itoa(sipPort)},
				fixedLines{line7(freePort(t))})
			caller := startSipp(t, "uac.xml", scenario{Final: c.final, Cancel: c.cancel, HangUp: c.providerHangsUp},
				"-p", strconv.Itoa(freePort(t)), "-mp", mediaPort(t), "-s", lineNumber, gw.publicUDP())
			waitAll(t, map[string]*sippRun{"provider": caller, "media server": callee})
		})
	}
}

func TestMediaServerCallGoesOutThroughTheNamedAccount(t *testing.T) {
	cases := []struct {
		name               string
		header, pass       string
		final              int
		reason             string
		cancel             bool
		mediaServerHangsUp bool
		providerHangsUp    bool
		reachesProvider    bool
	}{
		{name: "answered, media server hangs up", final: 200, mediaServerHangsUp: true, reachesProvider: true},
		{name: "answered, provider hangs up", final: 200, providerHangsUp: true, reachesProvider: true},
		{name: "busy", final: 486, reason: "Busy Here", reachesProvider: true},
		{name: "declined", final: 603, reason: "Decline", reachesProvider: true},
		{name: "cancelled while ringing", final: 487, cancel: true, reachesProvider: true},
		{name: "unknown line", header: "X-HL-Line: line9", final: 404},
		{name: "wrong password", pass: "guess", final: 403},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			providerPort := freePort(t)
			var callee *sippRun
			if c.reachesProvider {
				callee = startSipp(t, "uas.xml", scenario{Challenge: 401, User: accountUser, Pass: accountPass,
					Final: c.final, Reason: c.reason, Cancel: c.cancel, HangUp: c.providerHangsUp},
					"-t", "u1", "-p", strconv.Itoa(providerPort), "-mp", mediaPort(t))
				callee.waitListening(t, "udp", providerPort)
			}
			gw := startGateway(t, sipx.Target{Transport: "tcp", Addr: "127.0.0.1:9"}, fixedLines{line7(providerPort)})
			header, pass := c.header, c.pass
			if header == "" {
				header = "X-HL-Line: line7"
			}
			if pass == "" {
				pass = internalPass
			}
			caller := startSipp(t, "uac.xml", scenario{Header: header, User: internalUser, Pass: pass, Final: c.final,
				Cancel: c.cancel, HangUp: c.mediaServerHangsUp},
				"-t", "t1", "-p", strconv.Itoa(freePort(t)), "-mp", mediaPort(t), "-s", "+441632960123",
				fmt.Sprintf("127.0.0.1:%d", gw.InternalPort()))
			runs := map[string]*sippRun{"media server": caller}
			if callee != nil {
				runs["provider"] = callee
			}
			waitAll(t, runs)
		})
	}
}

// instantCallee plays a SIP service that answers at once over TCP: it challenges every new
// INVITE, then answers the signed-in one with 200, and every BYE with 200.
func instantCallee(t *testing.T) sipx.Target {
	t.Helper()
	return slowByeCallee(t, nil)
}

// byeWatch slows a callee's answers to BYE: each is told on seen as it arrives and answered
// after delay, and answered is set as the answer goes out.
type byeWatch struct {
	delay    time.Duration
	seen     chan struct{}
	answered atomic.Bool
}

// slowByeCallee is instantCallee answering BYE as watch says (at once without one).
func slowByeCallee(t *testing.T, watch *byeWatch) sipx.Target {
	t.Helper()
	auth := digest.NewServer("media", time.Minute)
	var tr *sipx.Transport
	tr = sipx.New(sipx.Options{Handler: func(m *sipx.Message, src sipx.Source) {
		switch m.Method {
		case "INVITE":
			if auth.Check(m.Get("Authorization"), "INVITE", mediaUser, mediaPass) != digest.Accepted {
				r := sipx.NewResponse(m, 401, "Unauthorized")
				r.Add("WWW-Authenticate", auth.Challenge(false))
				tr.Respond(m, src, r)
				return
			}
			r := sipx.NewResponse(m, 200, "OK")
			r.Add("Contact", "<sip:callee@"+tr.UDPAddr().IP.String()+":"+strconv.Itoa(tr.TCPPort())+";transport=tcp>")
			r.Add("Content-Type", "application/sdp")
			r.Body = []byte("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n")
			tr.Respond(m, src, r)
		case "BYE":
			if watch == nil {
				tr.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
				return
			}
			watch.seen <- struct{}{}
			go func() {
				time.Sleep(watch.delay)
				// Set before the answer leaves, so nothing that waits for the answer can miss it.
				watch.answered.Store(true)
				tr.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
			}()
		}
	}})
	if err := tr.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	if err := tr.ListenTCP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(tr.Close)
	return sipx.Target{Transport: "tcp", Addr: "127.0.0.1:" + strconv.Itoa(tr.TCPPort())}
}

// A call through the gateway is answered quickly when the far end answers at once (after
// signing the gateway in). Measured by a caller in this process, call by call against the
// same call made straight to the far end, so both see the same machine load; sipp's clock
// ticks in milliseconds and its own scheduling under load would swamp the figure.
func TestInviteTo200ThroughTheGatewayIsQuick(t *testing.T) {
	const calls = 100
	callee := instantCallee(t)
	gw := startGateway(t, callee, fixedLines{line7(freePort(t))})
	tr := sipx.New(sipx.Options{Handler: func(m *sipx.Message, src sipx.Source) {}})
	if err := tr.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	defer tr.Close()
	for attempt := 1; ; attempt++ {
		var via, direct []time.Duration
		for i := 0; i < calls; i++ {
			via = append(via, timedCall(t, tr, sipx.Target{Transport: "udp", Addr: gw.publicUDP()}, ""))
			direct = append(direct, timedCall(t, tr, callee, mediaPass))
		}
		for _, d := range [][]time.Duration{via, direct} {
			sort.Slice(d, func(i, j int) bool { return d[i] < d[j] })
		}
		p95 := calls * 95 / 100
		added := via[p95] - direct[p95]
		t.Logf("INVITE to 200 over %d calls: through the gateway p50 %v p95 %v; straight to the far end p50 %v p95 %v",
			calls, via[calls/2], via[p95], direct[calls/2], direct[p95])
		if added <= 20*time.Millisecond {
			return
		}
		// other tests running meanwhile can stall one run; three slow runs are the gateway's own
		if attempt == 3 {
			t.Fatalf("the gateway adds %v to INVITE-to-200 at p95, over 20 ms", added)
		}
	}
}

// A call its caller hangs up is ended at the far end before Close returns: Close waits for
// that BYE's answer instead of closing the listener it comes back on.
func TestCloseWaitsForTheByeOfACallJustHungUp(t *testing.T) {
	watch := &byeWatch{delay: 300 * time.Millisecond, seen: make(chan struct{}, 1)}
	gw := startGateway(t, slowByeCallee(t, watch), fixedLines{line7(freePort(t))})
	tr := sipx.New(sipx.Options{Handler: func(m *sipx.Message, src sipx.Source) {}})
	if err := tr.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	defer tr.Close()
	timedCall(t, tr, sipx.Target{Transport: "udp", Addr: gw.publicUDP()}, "")
	select {
	case <-watch.seen:
	case <-time.After(10 * time.Second):
		t.Fatal("the gateway sent the far end no BYE")
	}
	gw.Close()
	if !watch.answered.Load() {
		t.Fatal("Close returned before the far end answered the BYE")
	}
}

// timedCall places one call to target (signing in as the gateway does at the media server
// when pass is set), ends it, and returns the time from INVITE to 200.
func timedCall(t *testing.T, tr *sipx.Transport, target sipx.Target, pass string) time.Duration {
	t.Helper()
	l := &leg{tr: tr, next: target, callID: sipx.RandomToken(8), localTag: sipx.RandomToken(4)}
	l.localHdr = "<sip:+441632960001@127.0.0.1>;tag=" + l.localTag
	inv := sipx.NewRequest("INVITE", "sip:"+lineNumber+"@"+target.Addr)
	inv.Add("From", l.localHdr)
	inv.Add("To", "<sip:"+lineNumber+"@127.0.0.1>")
	inv.Add("Call-ID", l.callID)
	inv.Add("CSeq", "1 INVITE")
	inv.Add("Contact", "<sip:caller@"+tr.UDPAddr().String()+">")
	inv.Add("Content-Type", "application/sdp")
	inv.Body = []byte("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n")
	creds := outbound.Creds{}
	if pass != "" {
		creds = outbound.Creds{User: mediaUser, Password: pass}
	}
	start := time.Now()
	iv, err := outbound.Start(tr, target, inv, creds)
	if err != nil {
		t.Fatal(err)
	}
	ok, err := iv.Wait(context.Background(), nil)
	if err != nil || ok.StatusCode != 200 || !l.confirm(iv.Request(), ok) {
		t.Fatalf("call: %v %v", ok, err)
	}
	took := time.Since(start)
	n, _ := iv.Request().CSeq()
	l.ack(n)
	if r, err := outbound.Do(context.Background(), tr, target, l.request("BYE"), outbound.Creds{}); err != nil || r.StatusCode != 200 {
		t.Fatalf("BYE: %v %v", r, err)
	}
	return took
}
