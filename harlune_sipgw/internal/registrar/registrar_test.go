package registrar

import (
	"context"
	"errors"
	"io"
	"log"
	"net"
	"strconv"
	"strings"
	"sync"
	"testing"
	"time"

	"harlune/sipgw/internal/account"
	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/dnscache"
	"harlune/sipgw/internal/sipx"
)

// provider is a registrar on loopback that challenges with digest and records every REGISTER.
type provider struct {
	t        *sipx.Transport
	auth     *digest.Server
	password string
	grant    int
	// override, when set, answers instead of the normal flow (0 = stay silent).
	override func(req *sipx.Message) int

	mu   sync.Mutex
	seen []*sipx.Message
	ok   []*sipx.Message
}

func newProvider(t *testing.T, password string) *provider {
	p := &provider{auth: digest.NewServer("fake", time.Minute), password: password, grant: 1}
	p.t = sipx.New(sipx.Options{Handler: p.handle})
	if err := p.t.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(p.t.Close)
	return p
}

func (p *provider) handle(req *sipx.Message, src sipx.Source) {
	p.mu.Lock()
	p.seen = append(p.seen, req)
	override := p.override
	p.mu.Unlock()
	if override != nil {
		code := override(req)
		if code == 0 {
			return
		}
		resp := sipx.NewResponse(req, code, map[int]string{403: "Forbidden", 423: "Interval Too Brief"}[code])
		resp.Add("Min-Expires", "1200")
		_ = p.t.Respond(req, src, resp)
		return
	}
	switch p.auth.Check(req.Get("Authorization"), "REGISTER", "alice", p.password) {
	case digest.Accepted:
		resp := sipx.NewResponse(req, 200, "OK")
		exp := req.Get("Expires")
		if exp != "0" {
			exp = strconv.Itoa(p.grant)
		}
		contact, _, _ := strings.Cut(req.Get("Contact"), ";expires")
		resp.Add("Contact", contact+";expires="+exp)
		p.mu.Lock()
		p.ok = append(p.ok, req)
		p.mu.Unlock()
		_ = p.t.Respond(req, src, resp)
	default:
		resp := sipx.NewResponse(req, 401, "Unauthorized")
		resp.Add("WWW-Authenticate", p.auth.Challenge(false))
		_ = p.t.Respond(req, src, resp)
	}
}

func (p *provider) setOverride(f func(*sipx.Message) int) {
	p.mu.Lock()
	p.override = f
	p.mu.Unlock()
}

func (p *provider) accepted() []*sipx.Message {
	p.mu.Lock()
	defer p.mu.Unlock()
	return append([]*sipx.Message(nil), p.ok...)
}

func (p *provider) acct(id, password string) account.Account {
	return account.Account{ID: id, Settings: account.Settings{Number: "+441234", Domain: "127.0.0.1",
		Port: p.t.UDPAddr().Port, Transport: "udp", Username: "alice", Password: password, Mode: "on"}}
}

func newRegistrar(t *testing.T) *Registrar {
	tr := sipx.New(sipx.Options{T1: 20 * time.Millisecond})
	if err := tr.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(tr.Close)
	dns := dnscache.New()
	dns.Lookup = func(_ context.Context, host string) ([]string, error) { return nil, errors.New("no such host") }
	r := New(tr, dns, log.New(io.Discard, "", 0))
	r.TxTimeout, r.RetryMin, r.RetryMax = 300*time.Millisecond, time.Hour, time.Hour
	t.Cleanup(func() { r.Close(context.Background()) })
	return r
}

func waitState(t *testing.T, r *Registrar, id, state string) account.Status {
	t.Helper()
	deadline := time.Now().Add(5 * time.Second)
	for {
		st, _ := r.Status(id)
		if st.State == state {
			return st
		}
		if time.Now().After(deadline) {
			t.Fatalf("%s: state %+v, want %s", id, st, state)
		}
		time.Sleep(10 * time.Millisecond)
	}
}

func TestSignInOutcomes(t *testing.T) {
	cases := []struct {
		name      string
		password  string
		domain    string
		override  func(*sipx.Message) int
		state     string
		lastError string
	}{
		{"right password", "pw", "", nil, account.Registered, ""},
		{"wrong password", "other", "", nil, account.Failed, "The provider refused the user name or password (401 Unauthorized)"},
		{"refused outright", "pw", "", func(*sipx.Message) int { return 403 }, account.Failed, "The provider answered 403 Forbidden"},
		{"no answer", "pw", "", func(*sipx.Message) int { return 0 }, account.Failed, "No answer from the provider at 127.0.0.1:"},
		{"unknown server", "pw", "nowhere.invalid", nil, account.Failed, "Couldn’t find the provider’s server nowhere.invalid"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			p := newProvider(t, "pw")
			p.setOverride(c.override)
			r := newRegistrar(t)
			a := p.acct("line1", c.password)
			if c.domain != "" {
				a.Domain = c.domain
			}
			r.Apply(a)
			st := waitState(t, r, "line1", c.state)
			if !strings.HasPrefix(st.LastError, c.lastError) {
				t.Fatalf("last_error %q, want %q", st.LastError, c.lastError)
			}
		})
	}
}

func TestRefreshReplaceAndSignOut(t *testing.T) {
	p := newProvider(t, "pw")
	r := newRegistrar(t)
	a := p.acct("line1", "pw")
	r.Apply(a)
	waitState(t, r, "line1", account.Registered)
	// Granted 1 s: the gateway refreshes within the grant, on the same Call-ID.
	deadline := time.Now().Add(3 * time.Second)
	for len(p.accepted()) < 3 && time.Now().Before(deadline) {
		time.Sleep(10 * time.Millisecond)
	}
	ok := p.accepted()
	if len(ok) < 3 || ok[0].CallID() != ok[2].CallID() {
		t.Fatalf("%d accepted registrations", len(ok))
	}
	// The same settings again change nothing.
	r.Apply(a)
	if st, _ := r.Status("line1"); st.State != account.Registered {
		t.Fatalf("re-applying the same settings reset the state to %q", st.State)
	}
	// Mode off signs out and stays off.
	off := a
	off.Mode = "off"
	r.Apply(off)
	waitState(t, r, "line1", account.Off)
	last := p.accepted()[len(p.accepted())-1]
	if last.Get("Expires") != "0" || !strings.Contains(last.Get("Contact"), "expires=0") {
		t.Fatalf("no sign-out after mode off: %s", last.Bytes())
	}
	// Turned on again and removed: signed out once more.
	r.Apply(a)
	waitState(t, r, "line1", account.Registered)
	before := len(p.accepted())
	if !r.Remove("line1") || r.Remove("line1") {
		t.Fatal("Remove should report the account once")
	}
	after := p.accepted()
	if len(after) != before+1 || after[len(after)-1].Get("Expires") != "0" {
		t.Fatalf("no sign-out after removal")
	}
}

func TestIntervalTooBriefAsksAgainLonger(t *testing.T) {
	p := newProvider(t, "pw")
	p.setOverride(func(req *sipx.Message) int {
		if req.Get("Expires") == "1200" {
			return 403 // reached with the longer interval: good enough to tell
		}
		return 423
	})
	r := newRegistrar(t)
	r.Apply(p.acct("line1", "pw"))
	waitState(t, r, "line1", account.Failed)
	p.mu.Lock()
	defer p.mu.Unlock()
	if len(p.seen) != 2 || p.seen[1].Get("Expires") != "1200" {
		t.Fatalf("want a second REGISTER asking 1200 s, saw %d", len(p.seen))
	}
}

func TestTestSignsInAndOutApart(t *testing.T) {
	p := newProvider(t, "pw")
	r := newRegistrar(t)
	ok, result := r.Test(context.Background(), p.acct("line5", "pw"))
	if !ok || result != "Signed in to 127.0.0.1 as alice." {
		t.Fatalf("%v %q", ok, result)
	}
	got := p.accepted()
	if len(got) != 2 || got[0].Get("Expires") != "60" || got[1].Get("Expires") != "0" {
		t.Fatalf("want one sign-in and one sign-out, got %d", len(got))
	}
	if strings.Contains(got[0].Get("Contact"), "line5@") {
		t.Fatal("the test used the account's own contact")
	}
	if ok, result := r.Test(context.Background(), p.acct("line5", "nope")); ok || !strings.Contains(result, "refused") {
		t.Fatalf("wrong password: %v %q", ok, result)
	}
}

func TestMatchIncoming(t *testing.T) {
	r := newRegistrar(t)
	r.regs["line1"] = &registration{acct: account.Account{ID: "line1", Settings: account.Settings{Number: "+441111", Username: "u1"}}}
	r.regs["line2"] = &registration{acct: account.Account{ID: "line2", Settings: account.Settings{Number: "+442222", Username: "u2"}}}
	cases := []struct{ uri, to, want string }{
		{"sip:line2@10.0.0.1:5070", "<sip:+441111@p>", "line2"},
		{"sip:441111@10.0.0.1", "<sip:x@p>", "line1"},
		{"sip:somebody@10.0.0.1", "<sip:u2@p>", "line2"},
		{"sip:somebody@10.0.0.1", "<sip:nobody@p>", ""},
	}
	for _, c := range cases {
		m := sipx.NewRequest("INVITE", c.uri)
		m.Add("To", c.to)
		a, _ := r.Match(m)
		if a.ID != c.want {
			t.Errorf("%s / %s: matched %q, want %q", c.uri, c.to, a.ID, c.want)
		}
	}
	r.regs = map[string]*registration{}
}

func TestKeepAlivesWhileRegisteredOverUDP(t *testing.T) {
	far, err := net.ListenPacket("udp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer far.Close()
	r := newRegistrar(t)
	r.KeepAlive = 20 * time.Millisecond
	b := &binding{dst: sipx.Target{Transport: "udp", Addr: far.LocalAddr().String()}}
	cases := []struct {
		name       string
		registered bool
		want       bool
	}{{"registered", true, true}, {"not registered", false, false}}
	buf := make([]byte, 100)
	for _, c := range cases {
		if !r.pause(context.Background(), b, 150*time.Millisecond, c.registered) {
			t.Fatalf("%s: pause ended early", c.name)
		}
		_ = far.SetReadDeadline(time.Now().Add(50 * time.Millisecond))
		n, _, err := far.ReadFrom(buf)
		got := err == nil && string(buf[:n]) == "\r\n\r\n"
		if got != c.want {
			t.Errorf("%s: keep-alive received %v", c.name, got)
		}
		for err == nil { // drain
			_, _, err = far.ReadFrom(buf)
		}
	}
	ctx, cancel := context.WithCancel(context.Background())
	cancel()
	if r.pause(ctx, b, time.Hour, true) {
		t.Fatal("pause went on after the registration ended")
	}
}

func TestTestThatRunsOutOfTime(t *testing.T) {
	p := newProvider(t, "pw")
	p.setOverride(func(*sipx.Message) int { return 0 })
	r := newRegistrar(t)
	r.TxTimeout = time.Hour
	ctx, cancel := context.WithTimeout(context.Background(), 100*time.Millisecond)
	defer cancel()
	if ok, result := r.Test(ctx, p.acct("line1", "pw")); ok || result != "The provider did not answer in time" {
		t.Fatalf("%v %q", ok, result)
	}
}
