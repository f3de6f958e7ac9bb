// Package registrar signs the gateway's accounts in to their providers (SIP REGISTER with digest), keeps
// the registrations fresh, and signs them out when an account is removed or turned off.
package registrar

import (
	"context"
	"errors"
	"fmt"
	"log"
	"net"
	"sort"
	"strconv"
	"strings"
	"sync"
	"time"

	"harlune/sipgw/internal/account"
	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/dnscache"
	"harlune/sipgw/internal/metrics"
	"harlune/sipgw/internal/sipx"
)

// Registrar runs one registration per account.
type Registrar struct {
	Transport *sipx.Transport
	DNS       *dnscache.Resolver
	Logger    *log.Logger
	Expires   int           // seconds asked of providers
	TxTimeout time.Duration // one REGISTER's wait for its answer
	RetryMin  time.Duration // first wait after a failure, doubled up to RetryMax
	RetryMax  time.Duration
	KeepAlive time.Duration // gap between keep-alives to UDP providers while registered

	mu   sync.Mutex
	regs map[string]*registration
}

// New makes a registrar with the usual timings.
func New(t *sipx.Transport, dns *dnscache.Resolver, logger *log.Logger) *Registrar {
	return &Registrar{Transport: t, DNS: dns, Logger: logger, Expires: 600, TxTimeout: 10 * time.Second,
		RetryMin: 30 * time.Second, RetryMax: 10 * time.Minute, KeepAlive: 25 * time.Second, regs: map[string]*registration{}}
}

type registration struct {
	acct   account.Account
	cancel context.CancelFunc
	done   chan struct{}
	// unregister is set before cancel when the provider is to be told the account is gone.
	unregister bool

	mu     sync.Mutex
	status account.Status
}

func (g *registration) setStatus(st account.Status) {
	g.mu.Lock()
	g.status = st
	g.mu.Unlock()
}

func (g *registration) getStatus() account.Status {
	g.mu.Lock()
	defer g.mu.Unlock()
	return g.status
}

// Apply starts or replaces an account's registration. Settings equal to the running ones change nothing, so
// the engine may send every account again at each synchronisation without signing in anew.
func (r *Registrar) Apply(a account.Account) {
	r.mu.Lock()
	old := r.regs[a.ID]
	if old != nil && old.acct == a {
		r.mu.Unlock()
		return
	}
	g := &registration{acct: a, done: make(chan struct{})}
	if a.Mode == "off" {
		g.status = account.Status{State: account.Off}
	} else {
		g.status = account.Status{State: account.Registering}
	}
	r.regs[a.ID] = g
	r.mu.Unlock()
	if old != nil {
		r.stop(old, true)
	}
	ctx, cancel := context.WithCancel(context.Background())
	g.cancel = cancel
	go r.run(ctx, g)
}

// Remove ends an account's registration and signs it out; false when there was none.
func (r *Registrar) Remove(id string) bool {
	r.mu.Lock()
	g := r.regs[id]
	delete(r.regs, id)
	r.mu.Unlock()
	if g == nil {
		return false
	}
	r.stop(g, true)
	return true
}

// Close signs every account out (bounded by ctx) and ends all registrations.
func (r *Registrar) Close(ctx context.Context) {
	r.mu.Lock()
	regs := r.regs
	r.regs = map[string]*registration{}
	r.mu.Unlock()
	var wg sync.WaitGroup
	for _, g := range regs {
		wg.Add(1)
		go func(g *registration) { defer wg.Done(); r.stop(g, true) }(g)
	}
	finished := make(chan struct{})
	go func() { wg.Wait(); close(finished) }()
	select {
	case <-finished:
	case <-ctx.Done():
	}
}

func (r *Registrar) stop(g *registration, unregister bool) {
	g.mu.Lock()
	g.unregister = unregister
	g.mu.Unlock()
	if g.cancel != nil {
		g.cancel()
	}
	<-g.done
}

// Status is an account's sign-in state (false when the account has no registration).
func (r *Registrar) Status(id string) (account.Status, bool) {
	r.mu.Lock()
	g := r.regs[id]
	r.mu.Unlock()
	if g == nil {
		return account.Status{}, false
	}
	return g.getStatus(), true
}

// Accounts lists the accounts with registrations, by id.
func (r *Registrar) Accounts() []account.Account {
	r.mu.Lock()
	defer r.mu.Unlock()
	out := make([]account.Account, 0, len(r.regs))
	for _, g := range r.regs {
		out = append(out, g.acct)
	}
	sort.Slice(out, func(i, j int) bool { return out[i].ID < out[j].ID })
	return out
}

// Lookup gives an account by id.
func (r *Registrar) Lookup(id string) (account.Account, bool) {
	r.mu.Lock()
	defer r.mu.Unlock()
	g := r.regs[id]
	if g == nil {
		return account.Account{}, false
	}
	return g.acct, true
}

// Match finds the account an incoming request is for: the contact user this gateway registered (the
// account id) in the request URI, else the account whose number or user name the request URI or To names.
func (r *Registrar) Match(req *sipx.Message) (account.Account, bool) {
	users := []string{}
	if u, err := sipx.ParseURI(req.RequestURI); err == nil {
		users = append(users, u.User)
	}
	if to, err := sipx.ParseNameAddr(req.Get("To")); err == nil {
		users = append(users, to.URI.User)
	}
	if a, ok := r.Lookup(firstOr(users, "")); ok {
		return a, true
	}
	for _, a := range r.Accounts() {
		for _, u := range users {
			if u != "" && (u == a.Number || u == a.Username || "+"+u == a.Number) {
				return a, true
			}
		}
	}
	return account.Account{}, false
}

func firstOr(list []string, def string) string {
	if len(list) == 0 {
		return def
	}
	return list[0]
}

// run keeps one account registered until its context ends.
func (r *Registrar) run(ctx context.Context, g *registration) {
	defer close(g.done)
	if g.acct.Mode == "off" {
		<-ctx.Done()
		return
	}
	b := newBinding(g.acct)
	registered := false
	retry := r.RetryMin
	for {
		secs, err := r.register(ctx, b, r.Expires)
		if ctx.Err() != nil {
			break
		}
		var wait time.Duration
		if err != nil {
			metrics.RegFailures.Inc()
			registered = false
			g.setStatus(account.Status{State: account.Failed, LastError: errorText(err)})
			r.Logger.Printf("account %s: sign-in failed: %s", g.acct.ID, errorText(err))
			wait, retry = retry, minDuration(retry*2, r.RetryMax)
		} else {
			metrics.Registrations.Inc()
			if !registered {
				r.Logger.Printf("account %s: registered for %d s", g.acct.ID, secs)
			}
			registered, retry = true, r.RetryMin
			g.setStatus(account.Status{State: account.Registered})
			wait = time.Duration(secs) * time.Second / 2
			if wait < time.Second {
				wait = time.Second
			}
		}
		if !r.pause(ctx, b, wait, registered) {
			break
		}
	}
	g.mu.Lock()
	unregister := g.unregister
	g.mu.Unlock()
	if registered && unregister {
		uctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
		defer cancel()
		if _, err := r.register(uctx, b, 0); err != nil {
			r.Logger.Printf("account %s: sign-out failed: %s", g.acct.ID, errorText(err))
		} else {
			r.Logger.Printf("account %s: signed out", g.acct.ID)
		}
	}
}

// pause waits until the next attempt; false when the registration is to end. While registered over UDP it
// sends a blank keep-alive to the provider now and then, so a NAT on the way keeps the mapping incoming calls
// need open between refreshes.
func (r *Registrar) pause(ctx context.Context, b *binding, wait time.Duration, registered bool) bool {
	timer := time.NewTimer(wait)
	defer timer.Stop()
	var keep <-chan time.Time
	if registered && b.dst.Transport == "udp" && r.KeepAlive > 0 {
		ticker := time.NewTicker(r.KeepAlive)
		defer ticker.Stop()
		keep = ticker.C
	}
	for {
		select {
		case <-ctx.Done():
			return false
		case <-timer.C:
			return true
		case <-keep:
			if addr, err := net.ResolveUDPAddr("udp", b.dst.Addr); err == nil {
				_ = r.Transport.WriteTo([]byte("\r\n\r\n"), addr)
			}
		}
	}
}

func minDuration(a, b time.Duration) time.Duration {
	if a < b {
		return a
	}
	return b
}

// Test signs an account in once, apart from its running registration, and signs it out again: the result
// says whether the details work.
func (r *Registrar) Test(ctx context.Context, a account.Account) (bool, string) {
	b := newBinding(a)
	b.acct.ID = "t" + sipx.RandomToken(6) // its own contact, so the running registration is untouched
	if _, err := r.register(ctx, b, 60); err != nil {
		if errors.Is(err, context.DeadlineExceeded) {
			return false, "The provider did not answer in time"
		}
		return false, errorText(err)
	}
	uctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
	defer cancel()
	_, _ = r.register(uctx, b, 0)
	return true, "Signed in to " + a.Domain + " as " + a.Username + "."
}

// binding is one account's registration dialog with its provider: Call-ID, tags and sequence numbers stay
// the same across refreshes, as RFC 3261 asks of a registering client.
type binding struct {
	acct    account.Account
	callID  string
	fromTag string
	cseq    uint32
	auth    digest.Client
	// The last challenge, answered again on refreshes so most of them need no extra round trip.
	challenge *digest.Challenge
	proxyAuth bool
	dst       sipx.Target // where the last REGISTER went
}

func newBinding(a account.Account) *binding {
	return &binding{acct: a, callID: sipx.RandomToken(12), fromTag: sipx.RandomToken(6), cseq: 1,
		auth: digest.Client{Username: a.AuthUser(), Password: a.Password}}
}

// registerError is a failed sign-in; its text becomes the account's last_error and never holds a secret.
type registerError struct{ text string }

func (e *registerError) Error() string { return e.text }

func refused(format string, args ...any) error {
	return &registerError{text: fmt.Sprintf(format, args...)}
}

// target is where REGISTER goes: the outbound proxy when set, else the registrar itself.
func (r *Registrar) target(ctx context.Context, a account.Account) (sipx.Target, error) {
	host, port := a.Domain, a.Port
	if a.OutboundProxy != "" {
		h, p, err := account.SplitHostPort(a.OutboundProxy)
		if err != nil {
			return sipx.Target{}, err
		}
		host, port = h, p
		if port == 0 {
			port = a.Port
		}
	}
	addr, err := r.DNS.Resolve(ctx, host, port)
	if err != nil {
		return sipx.Target{}, refused("Couldn’t find the provider’s server %s", host)
	}
	return sipx.Target{Transport: a.Transport, Addr: addr, ServerName: host}, nil
}

func (b *binding) requestURI() string {
	u := sipx.URI{Scheme: "sip", Host: b.acct.Domain}
	if b.acct.Transport == "tls" {
		u.Scheme = "sips"
	}
	if def := map[string]int{"udp": 5060, "tcp": 5060, "tls": 5061}[b.acct.Transport]; b.acct.Port != def {
		u.Port = b.acct.Port
	}
	return u.String()
}

// register sends REGISTER asking for expires seconds (0 signs out) and answers up to two challenges. It
// returns the seconds the provider granted.
func (r *Registrar) register(ctx context.Context, b *binding, expires int) (int, error) {
	dst, err := r.target(ctx, b.acct)
	if err != nil {
		return 0, err
	}
	b.dst = dst
	freshAnswer := false
	for round := 0; round < 4; round++ {
		req := b.request(r, dst, expires)
		tx, err := r.Transport.Request(req, dst)
		if err != nil {
			return 0, refused("Couldn’t reach the provider at %s: %v", dst.Addr, err)
		}
		txCtx, cancel := context.WithTimeout(ctx, r.TxTimeout)
		resp, err := tx.Final(txCtx)
		cancel()
		if err != nil {
			if ctx.Err() != nil {
				return 0, ctx.Err()
			}
			return 0, refused("No answer from the provider at %s", dst.Addr)
		}
		switch code := resp.StatusCode; {
		case code >= 200 && code < 300:
			return granted(resp, b.acct.ID, expires), nil
		case code == 401 || code == 407:
			header := "WWW-Authenticate"
			if code == 407 {
				header = "Proxy-Authenticate"
			}
			ch, err := digest.ParseChallenge(resp.Get(header))
			if err != nil {
				return 0, refused("The provider asked for a sign-in this gateway cannot answer (%v)", err)
			}
			if freshAnswer && !ch.Stale {
				return 0, refused("The provider refused the user name or password (%d %s)", code, resp.Reason)
			}
			if b.acct.Password == "" {
				return 0, refused("The provider asks for a password and none is set")
			}
			b.challenge, b.proxyAuth, freshAnswer = &ch, code == 407, true
		case code == 423:
			min, err := strconv.Atoi(strings.TrimSpace(resp.Get("Min-Expires")))
			if err != nil || min <= expires || min > 86400 {
				return 0, refused("The provider answered %d %s", code, resp.Reason)
			}
			expires = min
		default:
			return 0, refused("The provider answered %d %s", code, resp.Reason)
		}
	}
	return 0, refused("The provider kept asking to sign in again")
}

func (b *binding) request(r *Registrar, dst sipx.Target, expires int) *sipx.Message {
	uri := b.requestURI()
	aor := sipx.URI{Scheme: "sip", User: b.acct.Username, Host: b.acct.Domain}
	host, port := r.Transport.SentBy(dst)
	contact := sipx.URI{Scheme: "sip", User: b.acct.ID, Host: host, Port: port}
	if dst.Transport != "udp" {
		contact.Params = "transport=" + dst.Transport
	}
	req := sipx.NewRequest("REGISTER", uri)
	req.Add("From", "<"+aor.String()+">;tag="+b.fromTag)
	req.Add("To", "<"+aor.String()+">")
	req.Add("Call-ID", b.callID)
	req.Add("CSeq", strconv.FormatUint(uint64(b.cseq), 10)+" REGISTER")
	b.cseq++
	req.Add("Contact", "<"+contact.String()+">;expires="+strconv.Itoa(expires))
	req.Add("Expires", strconv.Itoa(expires))
	req.Add("User-Agent", "harlune-sipgw")
	if b.challenge != nil {
		name := "Authorization"
		if b.proxyAuth {
			name = "Proxy-Authorization"
		}
		req.Add(name, b.auth.Authorize(*b.challenge, "REGISTER", uri))
	}
	return req
}

// granted reads the registration time the provider gave our contact: its expires parameter, else the
// Expires header, else what was asked.
func granted(resp *sipx.Message, id string, asked int) int {
	for _, c := range resp.Values("Contact") {
		a, err := sipx.ParseNameAddr(c)
		if err != nil || a.URI.User != id {
			continue
		}
		if n, err := strconv.Atoi(a.Param("expires")); err == nil {
			return n
		}
	}
	if n, err := strconv.Atoi(strings.TrimSpace(resp.Get("Expires"))); err == nil {
		return n
	}
	return asked
}

// errorText is the last_error text of a failure.
func errorText(err error) string {
	var re *registerError
	if errors.As(err, &re) {
		return re.text
	}
	return "Couldn’t sign in: " + err.Error()
}
