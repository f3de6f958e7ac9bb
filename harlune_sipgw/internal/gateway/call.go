package gateway

import (
	"context"
	"errors"
	"net/netip"
	"sync"
	"time"

	"harlune/sipgw/internal/bridge"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// bridgeSpec says how a call that came in on one side is placed on the other.
type bridgeSpec struct {
	inTr      *sipx.Transport
	inContact string
	inMediaIP netip.Addr // the relay's address as the caller sees it
	inBind    netip.Addr

	outTr      *sipx.Transport
	outTarget  sipx.Target
	outCreds   outbound.Creds
	outContact string
	outMediaIP netip.Addr
	outBind    netip.Addr
	build      func(callID, tag, contact string, sdp []byte) *sipx.Message
}

type callState int

const (
	ringing callState = iota
	answered
	ended
)

// call is one bridged call: the caller's leg (in: its INVITE reached us) and the leg we
// placed (out), with the relay between their media. Relay side A faces in, side B faces out.
type call struct {
	g     *Gateway
	relay *bridge.Relay

	mu         sync.Mutex
	state      callState
	in, out    *leg
	invite     *sipx.Message // the caller's INVITE
	src        sipx.Source
	pendingKey string
	inv        *outbound.Invite
	acked      chan struct{}
	ackOnce    sync.Once
}

func pendingKey(m *sipx.Message) string {
	v, _ := m.TopVia()
	return m.CallID() + "|" + v.Branch()
}

// bridgeCall answers the caller's INVITE by placing the other leg and joining the two.
func (g *Gateway) bridgeCall(req *sipx.Message, src sipx.Source, spec bridgeSpec) {
	tr := spec.inTr
	offer, err := bridge.ParseSDP(req.Body)
	if err != nil {
		g.reject(tr, req, src, 488, "Not Acceptable Here")
		return
	}
	in, ok := incomingLeg(tr, req, src, spec.inContact)
	if !ok {
		g.reject(tr, req, src, 400, "Missing Contact")
		return
	}
	relay, err := g.opt.Ports.NewRelay(spec.inBind, spec.outBind)
	if err != nil {
		g.opt.Logger.Printf("no media ports for a call: %v", err)
		g.reject(tr, req, src, 503, "Service Unavailable")
		return
	}
	relay.SetPeer(bridge.A, offer.RTP, offer.RTCP)
	outSDP, _ := bridge.RewriteSDP(req.Body, spec.outMediaIP, relay.Port(bridge.B))
	c := &call{g: g, relay: relay, in: in, invite: req, src: src, pendingKey: pendingKey(req), acked: make(chan struct{})}
	callID, tag := sipx.RandomToken(12), sipx.RandomToken(6)
	invite := spec.build(callID, tag, spec.outContact, outSDP)
	c.out = &leg{tr: spec.outTr, next: spec.outTarget, callID: callID, localTag: tag,
		localHdr: invite.Get("From"), remoteHdr: invite.Get("To"), contact: spec.outContact,
		creds: spec.outCreds, sdp: outSDP}

	g.mu.Lock()
	if g.closed {
		g.mu.Unlock()
		relay.Close()
		g.reject(tr, req, src, 503, "Service Unavailable")
		return
	}
	g.pending[c.pendingKey] = c
	g.calls[c] = struct{}{}
	g.mu.Unlock()
	tr.Respond(req, src, sipx.NewResponse(req, 100, "Trying"))

	iv, err := outbound.Start(spec.outTr, spec.outTarget, invite, spec.outCreds)
	if err != nil {
		g.opt.Logger.Printf("call %s: could not place the other leg: %v", callID, err)
		c.fail(503, "Service Unavailable")
		return
	}
	c.mu.Lock()
	c.inv = iv
	cancelled := c.state == ended
	c.mu.Unlock()
	if cancelled {
		iv.Cancel()
	}
	go c.await(spec)
}

// await follows the placed leg to its final answer and passes it back to the caller.
func (c *call) await(spec bridgeSpec) {
	ctx, cancel := context.WithTimeout(context.Background(), c.g.opt.RingLimit)
	defer cancel()
	final, err := c.inv.Wait(ctx, c.progress(spec))
	switch {
	case err != nil:
		code, reason := 503, "Service Unavailable"
		if errors.Is(err, outbound.ErrNoAnswer) || errors.Is(err, context.DeadlineExceeded) {
			code, reason = 408, "Request Timeout"
		}
		c.fail(code, reason)
	case final.StatusCode >= 300:
		code, reason := passedBack(final)
		c.fail(code, reason)
	default:
		c.answer(spec, final)
	}
}

// progress passes ringing (and early media) back to the caller.
func (c *call) progress(spec bridgeSpec) func(*sipx.Message) {
	return func(r *sipx.Message) {
		if r.StatusCode != 180 && r.StatusCode != 183 {
			return
		}
		resp := c.inResponse(r.StatusCode, r.Reason)
		if m, err := bridge.ParseSDP(r.Body); err == nil && r.StatusCode == 183 {
			c.relay.SetPeer(bridge.B, m.RTP, m.RTCP)
			if sdp, err := bridge.RewriteSDP(r.Body, spec.inMediaIP, c.relay.Port(bridge.A)); err == nil {
				resp.Add("Content-Type", "application/sdp")
				resp.Body = sdp
			}
		}
		c.mu.Lock()
		live := c.state == ringing
		c.mu.Unlock()
		if live {
			c.in.tr.Respond(c.invite, c.src, resp)
		}
	}
}

// passedBack is the answer the caller gets for a failure of the placed leg: busy, declined,
// unavailable and unknown numbers keep their status; a challenge we could not meet is a
// refusal, and redirects are not followed.
func passedBack(r *sipx.Message) (int, string) {
	switch {
	case r.StatusCode == 401 || r.StatusCode == 407:
		return 403, "Forbidden"
	case r.StatusCode < 400:
		return 480, "Temporarily Unavailable"
	}
	return r.StatusCode, r.Reason
}

// inResponse answers the caller's INVITE with our dialog tag.
func (c *call) inResponse(code int, reason string) *sipx.Message {
	r := sipx.NewResponse(c.invite, code, reason)
	r.Set("To", c.in.localHdr)
	if code < 300 {
		r.Add("Contact", c.in.contact)
	}
	return r
}

// fail answers the caller with a failure and forgets the call.
func (c *call) fail(code int, reason string) {
	c.mu.Lock()
	live := c.state == ringing
	c.state = ended
	c.mu.Unlock()
	if live {
		c.in.tr.Respond(c.invite, c.src, c.inResponse(code, reason))
	}
	c.forget()
}

// answer completes the call once the placed leg answered.
func (c *call) answer(spec bridgeSpec, ok *sipx.Message) {
	req := c.inv.Request()
	n, _ := req.CSeq()
	c.mu.Lock()
	confirmed := c.out.confirm(req, ok)
	live := c.state == ringing
	c.mu.Unlock()
	media, err := bridge.ParseSDP(ok.Body)
	var answer []byte
	if err == nil {
		answer, err = bridge.RewriteSDP(ok.Body, spec.inMediaIP, c.relay.Port(bridge.A))
	}
	if !live || !confirmed || err != nil {
		// cancelled meanwhile, or an answer we cannot use: end the placed leg
		c.mu.Lock()
		c.state = ended
		c.mu.Unlock()
		if confirmed {
			c.out.ack(n)
			c.bye(c.out)
		}
		if live {
			c.in.tr.Respond(c.invite, c.src, c.inResponse(502, "Bad Gateway"))
		}
		c.forget()
		return
	}
	c.relay.SetPeer(bridge.B, media.RTP, media.RTCP)
	resp := c.inResponse(200, "OK")
	resp.Add("Allow", allow)
	resp.Add("Content-Type", "application/sdp")
	resp.Body = answer
	c.mu.Lock()
	c.in.sdp = answer
	c.state = answered
	c.mu.Unlock()
	c.g.mu.Lock()
	delete(c.g.pending, c.pendingKey)
	c.g.dialogs[c.in.key()] = dialogRef{c, c.in}
	c.g.dialogs[c.out.key()] = dialogRef{c, c.out}
	c.g.mu.Unlock()
	c.out.ack(n) // once the dialog is known, so a 2xx sent again finds it
	c.in.tr.Respond(c.invite, c.src, resp)
	if c.src.Transport == "udp" {
		go c.resendOK(resp)
	}
}

// resendOK repeats our 2xx over UDP until the caller's ACK comes; without one the call ends.
func (c *call) resendOK(resp *sipx.Message) {
	interval, waited := 500*time.Millisecond, time.Duration(0)
	for waited < 32*time.Second {
		select {
		case <-c.acked:
			return
		case <-time.After(interval):
		}
		waited += interval
		c.mu.Lock()
		live := c.state == answered
		c.mu.Unlock()
		if !live {
			return
		}
		c.in.tr.Respond(c.invite, c.src, resp)
		if interval *= 2; interval > 4*time.Second {
			interval = 4 * time.Second
		}
	}
	c.g.opt.Logger.Printf("call %s: no ACK for the answer, ending it", c.in.callID)
	c.hangUp(nil, true)
}

// hangUp ends the call: BYE to every answered leg except from, the leg that hung up.
func (c *call) hangUp(from *leg, wait bool) {
	c.mu.Lock()
	state := c.state
	c.state = ended
	c.mu.Unlock()
	switch state {
	case ended:
		return
	case ringing:
		// only Close ends a ringing call this way
		c.in.tr.Respond(c.invite, c.src, c.inResponse(503, "Service Unavailable"))
		if c.inv != nil {
			c.inv.Cancel()
		}
		c.forget()
		return
	}
	var legs []*leg
	for _, l := range []*leg{c.in, c.out} {
		if l != from {
			legs = append(legs, l)
		}
	}
	// A BYE not waited for here is counted for Close, which waits for it.
	if !wait {
		c.g.mu.Lock()
		c.g.byes += len(legs)
		c.g.mu.Unlock()
	}
	var wg sync.WaitGroup
	for _, l := range legs {
		wg.Add(1)
		go func(l *leg) {
			defer wg.Done()
			c.bye(l)
			if !wait {
				c.g.byeEnded()
			}
		}(l)
	}
	c.forget()
	if wait {
		wg.Wait()
	}
}

// byeEnded counts off one BYE that nobody but Close waits for.
func (g *Gateway) byeEnded() {
	g.mu.Lock()
	g.byes--
	if g.byes == 0 {
		g.byesDone.Broadcast()
	}
	g.mu.Unlock()
}

func (c *call) bye(l *leg) {
	c.mu.Lock()
	req := l.request("BYE")
	c.mu.Unlock()
	ctx, cancel := context.WithTimeout(context.Background(), 10*time.Second)
	defer cancel()
	if _, err := outbound.Do(ctx, l.tr, l.next, req, l.creds); err != nil {
		c.g.opt.Logger.Printf("call %s: BYE not answered: %v", l.callID, err)
	}
}

// forget drops the call from the gateway's tables and frees its ports.
func (c *call) forget() {
	c.g.mu.Lock()
	delete(c.g.pending, c.pendingKey)
	delete(c.g.dialogs, c.in.key())
	if c.out != nil {
		delete(c.g.dialogs, c.out.key())
	}
	delete(c.g.calls, c)
	c.g.mu.Unlock()
	// Close waits for the relay's goroutines; the SIP read loop that called us must not.
	go c.relay.Close()
}

// onCancel ends a call that is still ringing: 200 for the CANCEL, 487 for the INVITE, and
// the placed leg is cancelled in turn.
func (g *Gateway) onCancel(tr *sipx.Transport, m *sipx.Message, src sipx.Source) {
	g.mu.Lock()
	c := g.pending[pendingKey(m)]
	g.mu.Unlock()
	if c == nil { // unknown, or too early to tell: the caller may send it again
		tr.Respond(m, src, sipx.NewResponse(m, 481, "Call/Transaction Does Not Exist"))
		return
	}
	tr.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
	c.mu.Lock()
	live := c.state == ringing
	c.state = ended
	inv := c.inv
	c.mu.Unlock()
	if !live {
		return
	}
	c.in.tr.Respond(c.invite, c.src, c.inResponse(487, "Request Terminated"))
	if inv != nil {
		inv.Cancel() // await sees the 487 (or ends a crossing 2xx) and forgets the call
	}
}

// onInDialog handles requests within an answered call.
func (g *Gateway) onInDialog(tr *sipx.Transport, m *sipx.Message, src sipx.Source) {
	to, _ := sipx.ParseNameAddr(m.Get("To"))
	g.mu.Lock()
	ref, ok := g.dialogs[m.CallID()+"|"+to.Param("tag")]
	g.mu.Unlock()
	if !ok {
		if m.Method != "ACK" {
			tr.Respond(m, src, sipx.NewResponse(m, 481, "Call/Transaction Does Not Exist"))
		}
		return
	}
	c, l := ref.c, ref.l
	switch m.Method {
	case "ACK":
		if l == c.in {
			c.ackOnce.Do(func() { close(c.acked) })
		}
	case "BYE":
		tr.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
		c.hangUp(l, false)
	case "INVITE", "UPDATE":
		// A refresh or a move of the peer's media: follow it, and keep ours as it was.
		side := bridge.A
		if l == c.out {
			side = bridge.B
		}
		if media, err := bridge.ParseSDP(m.Body); err == nil {
			c.relay.SetPeer(side, media.RTP, media.RTCP)
		}
		r := sipx.NewResponse(m, 200, "OK")
		c.mu.Lock()
		r.Add("Contact", l.contact)
		if len(m.Body) > 0 || m.Method == "INVITE" {
			r.Add("Content-Type", "application/sdp")
			r.Body = l.sdp
		}
		c.mu.Unlock()
		tr.Respond(m, src, r)
	default:
		tr.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
	}
}
