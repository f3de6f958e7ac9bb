// Package gateway is the call path between providers and the media server's SIP service: a
// provider's INVITE for one of the accounts is passed to the SIP service (signed in, with the
// account's X-HL-Line), and the SIP service's calls on the internal listener go out through the
// account their X-HL-Line names. Each call's audio goes through its own relay.
package gateway

import (
	"context"
	"io"
	"log"
	"net"
	"net/netip"
	"sync"
	"time"

	"harlune/sipgw/internal/bridge"
	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// Options configure a gateway.
type Options struct {
	Public       *sipx.Transport // where providers are reached (and call in)
	Lines        Lines
	Ports        *bridge.Ports
	MediaServer  sipx.Target    // the SIP service
	MediaCreds   outbound.Creds // how the gateway signs in there
	InternalUser string         // what the SIP service must sign in with on the internal listener
	InternalPass string
	Resolve      outbound.Resolver
	RingLimit    time.Duration // longest wait for a call to be answered; 3 minutes when zero
	Limiter      sipx.Limiter  // for unauthenticated requests on the internal listener
	Logger       *log.Logger
}

// Gateway bridges calls; create it with New, then ListenInternal.
type Gateway struct {
	opt      Options
	internal *sipx.Transport
	auth     *digest.Server

	mu      sync.Mutex
	dialogs map[string]dialogRef // Call-ID|our tag -> call and leg
	pending map[string]*call     // Call-ID|branch of an unanswered incoming INVITE
	calls   map[*call]struct{}
	closed  bool
	// BYEs under way for calls a peer ended, which nobody waits for but Close; byesDone is
	// signalled under mu as the last of them ends.
	byes     int
	byesDone *sync.Cond
}

type dialogRef struct {
	c *call
	l *leg
}

// New makes a gateway.
func New(opt Options) *Gateway {
	if opt.Logger == nil {
		opt.Logger = log.New(io.Discard, "", 0)
	}
	if opt.RingLimit == 0 {
		opt.RingLimit = sipx.RingLimit
	}
	if opt.Resolve == nil {
		opt.Resolve = outbound.SystemResolver
	}
	g := &Gateway{opt: opt, auth: digest.NewServer("sipgw", 5*time.Minute),
		dialogs: map[string]dialogRef{}, pending: map[string]*call{}, calls: map[*call]struct{}{}}
	g.byesDone = sync.NewCond(&g.mu)
	g.internal = sipx.New(sipx.Options{Handler: g.HandleInternal, Limiter: opt.Limiter, Logger: opt.Logger})
	g.internal.OnStrayResponse(g.HandleStrayResponse)
	return g
}

// ListenInternal opens the internal listener (TCP and UDP on addr), where the SIP service
// places calls and sends its requests within calls.
func (g *Gateway) ListenInternal(addr string) error {
	if err := g.internal.ListenTCP(addr); err != nil {
		return err
	}
	// UDP too, for a SIP service set to it; its trunks to the gateway use TCP, so a taken
	// UDP port is only logged.
	host, _, _ := net.SplitHostPort(addr)
	if err := g.internal.ListenUDP(sipx.JoinHostPort(host, g.internal.TCPPort())); err != nil {
		g.opt.Logger.Printf("internal listener: no UDP: %v", err)
	}
	return nil
}

// InternalPort is the internal listener's port.
func (g *Gateway) InternalPort() int { return g.internal.TCPPort() }

// Close ends every call (BYE to both sides), waits for the BYEs of calls a peer has just
// ended, and closes the internal listener.
func (g *Gateway) Close() {
	g.mu.Lock()
	g.closed = true
	calls := make([]*call, 0, len(g.calls))
	for c := range g.calls {
		calls = append(calls, c)
	}
	g.mu.Unlock()
	var wg sync.WaitGroup
	for _, c := range calls {
		wg.Add(1)
		go func(c *call) { defer wg.Done(); c.hangUp(nil, true) }(c)
	}
	wg.Wait()
	// Their answers come back over the internal listener: closing it first would fail them.
	g.mu.Lock()
	for g.byes > 0 {
		g.byesDone.Wait()
	}
	g.mu.Unlock()
	g.internal.Close()
}

// HandleStrayResponse takes responses that match no transaction: a 2xx for one of our
// INVITEs sent again means our ACK was lost, so it is sent again.
func (g *Gateway) HandleStrayResponse(m *sipx.Message, _ sipx.Source) {
	n, method := m.CSeq()
	from, err := sipx.ParseNameAddr(m.Get("From"))
	if m.StatusCode < 200 || m.StatusCode >= 300 || method != "INVITE" || err != nil {
		return
	}
	g.mu.Lock()
	ref, ok := g.dialogs[m.CallID()+"|"+from.Param("tag")]
	g.mu.Unlock()
	if ok && ref.l == ref.c.out {
		ref.l.ack(n)
	}
}

// HandleProvider takes requests that arrive on the provider-facing transport.
func (g *Gateway) HandleProvider(m *sipx.Message, src sipx.Source) {
	g.handle(g.opt.Public, m, src, false)
}

// HandleInternal takes requests that arrive on the internal listener.
func (g *Gateway) HandleInternal(m *sipx.Message, src sipx.Source) {
	g.handle(g.internal, m, src, true)
}

func (g *Gateway) handle(tr *sipx.Transport, m *sipx.Message, src sipx.Source, internal bool) {
	switch {
	case m.Method == "CANCEL":
		g.onCancel(tr, m, src)
	case hasToTag(m):
		g.onInDialog(tr, m, src)
	case m.Method == "ACK":
		// the ACK of a failure we answered: nothing to do
	case m.Method == "INVITE" && !g.claim(m):
		// a retransmission of an INVITE being set up: its answers will follow
	case m.Method == "INVITE" && internal:
		g.placeOutgoing(m, src)
	case m.Method == "INVITE":
		g.takeIncoming(m, src)
	case m.Method == "OPTIONS":
		r := sipx.NewResponse(m, 200, "OK")
		r.Add("Allow", allow)
		tr.Respond(m, src, r)
	case m.Method == "BYE":
		tr.Respond(m, src, sipx.NewResponse(m, 481, "Call/Transaction Does Not Exist"))
	default:
		r := sipx.NewResponse(m, 405, "Method Not Allowed")
		r.Add("Allow", allow)
		tr.Respond(m, src, r)
	}
}

const allow = "INVITE, ACK, CANCEL, BYE, OPTIONS, UPDATE, INFO"

// claim records a new INVITE as being set up; false for a retransmission of one already taken.
func (g *Gateway) claim(req *sipx.Message) bool {
	key := pendingKey(req)
	g.mu.Lock()
	defer g.mu.Unlock()
	if _, taken := g.pending[key]; taken {
		return false
	}
	g.pending[key] = nil // the call is filled in once it exists
	return true
}

// reject refuses a claimed INVITE (or any other request) with a final answer.
func (g *Gateway) reject(tr *sipx.Transport, req *sipx.Message, src sipx.Source, code int, reason string) {
	tr.Respond(req, src, sipx.NewResponse(req, code, reason))
	if req.Method == "INVITE" {
		g.mu.Lock()
		if c := g.pending[pendingKey(req)]; c == nil {
			delete(g.pending, pendingKey(req))
		}
		g.mu.Unlock()
	}
}

// takeIncoming passes a provider's call for one of the accounts to the SIP service.
func (g *Gateway) takeIncoming(req *sipx.Message, src sipx.Source) {
	line, found := lineFor(g.opt.Lines, req)
	switch {
	case !found:
		g.reject(g.opt.Public, req, src, 404, "Not Found")
		return
	case !line.TakesCalls:
		g.reject(g.opt.Public, req, src, 480, "Temporarily Unavailable")
		return
	}
	caller := "anonymous"
	if from, err := sipx.ParseNameAddr(req.Get("From")); err == nil && from.URI.User != "" {
		caller = unescape(from.URI.User)
	}
	srcTarget := sipx.Target{Transport: src.Transport, Addr: src.Addr.String()}
	host, port := g.opt.Public.SentBy(srcTarget)
	out := g.opt.MediaServer
	lkHost, lkPort := g.internal.SentBy(out)
	spec := bridgeSpec{
		inTr: g.opt.Public, inContact: contactHeader(line.Username, host, port, src.Transport),
		inMediaIP: g.mediaIP(srcTarget), inBind: netip.IPv4Unspecified(),
		outTr: g.internal, outTarget: out, outCreds: g.opt.MediaCreds,
		outContact: contactHeader("sipgw", lkHost, lkPort, out.Transport),
		outMediaIP: netip.MustParseAddr("127.0.0.1"), outBind: netip.MustParseAddr("127.0.0.1"),
		build: func(callID, tag, contact string, sdp []byte) *sipx.Message {
			uri := "sip:" + outbound.UserPart(line.Number) + "@" + out.Addr + ";transport=" + out.Transport
			m := sipx.NewRequest("INVITE", uri)
			m.Add("From", "<sip:"+outbound.UserPart(caller)+"@127.0.0.1>;tag="+tag)
			m.Add("To", "<sip:"+outbound.UserPart(line.Number)+"@"+out.Addr+">")
			m.Add("Call-ID", callID)
			m.Add("CSeq", "1 INVITE")
			m.Add("Contact", contact)
			// spelled as the SIP service's trunk names it (Add would respell it)
			m.Headers = append(m.Headers, sipx.Header{Name: "X-HL-Line", Value: line.ID})
			m.Add("Allow", allow)
			m.Add("Content-Type", "application/sdp")
			m.Body = sdp
			return m
		},
	}
	g.bridgeCall(req, src, spec)
}

// placeOutgoing places a call of the SIP service through the account its X-HL-Line names.
func (g *Gateway) placeOutgoing(req *sipx.Message, src sipx.Source) {
	if !g.signedIn(req, src) {
		return
	}
	line, ok := g.opt.Lines.Line(req.Get("X-HL-Line"))
	if !ok || line.Domain == "" {
		g.reject(g.internal, req, src, 404, "No Such Line")
		return
	}
	number := ""
	if u, err := sipx.ParseURI(req.RequestURI); err == nil {
		number = unescape(u.User)
	}
	if digits(number) == "" {
		g.reject(g.internal, req, src, 484, "Address Incomplete")
		return
	}
	ctx, cancel := context.WithTimeout(context.Background(), 10*time.Second)
	target, err := line.Account.Target(ctx, g.opt.Resolve)
	cancel()
	if err != nil {
		g.opt.Logger.Printf("line %s: provider unreachable: %v", line.ID, err)
		g.reject(g.internal, req, src, 503, "Provider Unreachable")
		return
	}
	host, port := g.opt.Public.SentBy(target)
	inHost, inPort := g.internal.SentBy(sipx.Target{Transport: src.Transport, Addr: src.Addr.String()})
	spec := bridgeSpec{
		inTr: g.internal, inContact: contactHeader("sipgw", inHost, inPort, src.Transport),
		inMediaIP: netip.MustParseAddr("127.0.0.1"), inBind: netip.MustParseAddr("127.0.0.1"),
		outTr: g.opt.Public, outTarget: target, outCreds: line.Creds(),
		outContact: contactHeader(line.Username, host, port, target.Transport),
		outMediaIP: g.mediaIP(target), outBind: netip.IPv4Unspecified(),
		build: func(callID, tag, contact string, sdp []byte) *sipx.Message {
			return line.NewInvite(number, callID, tag, contact, sdp)
		},
	}
	g.bridgeCall(req, src, spec)
}

// signedIn checks the SIP service's digest answer on the internal listener, challenging
// (or refusing) the request when it is missing or wrong.
func (g *Gateway) signedIn(req *sipx.Message, src sipx.Source) bool {
	h := req.Get("Authorization")
	result := digest.Denied
	if h != "" {
		result = g.auth.Check(h, req.Method, g.opt.InternalUser, g.opt.InternalPass)
	}
	switch {
	case result == digest.Accepted:
		return true
	case h != "" && result == digest.Denied:
		g.reject(g.internal, req, src, 403, "Forbidden")
	default:
		r := sipx.NewResponse(req, 401, "Unauthorized")
		r.Add("WWW-Authenticate", g.auth.Challenge(result == digest.Stale))
		g.internal.Respond(req, src, r)
	}
	return false
}

// mediaIP is the address the relay is announced at to a peer: the public one (STUN) for
// peers outside this computer, else the local address of the route to the peer.
func (g *Gateway) mediaIP(peer sipx.Target) netip.Addr {
	if ap, err := netip.ParseAddrPort(peer.Addr); err == nil && !ap.Addr().IsLoopback() {
		if pub := g.opt.Public.Public(); pub != nil {
			if ip, ok := netip.AddrFromSlice(pub.IP); ok {
				return ip.Unmap()
			}
		}
	}
	host, _ := g.opt.Public.SentBy(peer)
	if ip, err := netip.ParseAddr(host); err == nil {
		return ip.Unmap()
	}
	return netip.MustParseAddr("127.0.0.1")
}

func contactHeader(user, host string, port int, transport string) string {
	if user == "" {
		user = "sipgw"
	}
	return "<sip:" + outbound.UserPart(user) + "@" + sipx.JoinHostPort(host, port) + ";transport=" + transport + ">"
}
