// Package outbound places calls: it sends an INVITE through an account (or to the media
// server), answers the far end's digest challenge, reports ringing, acknowledges failures and
// cancels a call that is still ringing.
package outbound

import (
	"context"
	"errors"
	"strconv"
	"sync"

	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/sipx"
)

// Creds sign in at the far end; an empty User means no challenge is answered.
type Creds struct {
	User     string
	Password string
}

// maxChallenges bounds how often one INVITE answers a challenge (a new nonce, then stale).
const maxChallenges = 2

// Invite is one outgoing INVITE until its final answer.
type Invite struct {
	tr     *sipx.Transport
	target sipx.Target
	base   *sipx.Message // the INVITE as built, without our Via
	creds  Creds
	auth   digest.Client

	mu          sync.Mutex
	req         *sipx.Message // the INVITE in flight, its top Via holding the branch
	tx          *sipx.ClientTx
	provisional bool
	cancelled   bool
	cancelSent  bool
}

// Start sends req (an INVITE with From tag, Call-ID and CSeq set) to target.
func Start(tr *sipx.Transport, target sipx.Target, req *sipx.Message, creds Creds) (*Invite, error) {
	iv := &Invite{tr: tr, target: target, base: req.Clone(), creds: creds,
		auth: digest.Client{Username: creds.User, Password: creds.Password}}
	if err := iv.send(req.Clone()); err != nil {
		return nil, err
	}
	return iv, nil
}

func (iv *Invite) send(req *sipx.Message) error {
	tx, err := iv.tr.Request(req, iv.target)
	if err != nil {
		return err
	}
	iv.mu.Lock()
	iv.req, iv.tx, iv.provisional, iv.cancelSent = req, tx, false, false
	iv.mu.Unlock()
	return nil
}

// Request is the INVITE last sent (its final form: Via, CSeq and credentials).
func (iv *Invite) Request() *sipx.Message {
	iv.mu.Lock()
	defer iv.mu.Unlock()
	return iv.req
}

// Cancelled tells whether Cancel was called.
func (iv *Invite) Cancelled() bool {
	iv.mu.Lock()
	defer iv.mu.Unlock()
	return iv.cancelled
}

// Cancel gives up the call. CANCEL goes out once the far end has answered provisionally
// (before that it could overtake the INVITE); a 2xx that crosses it is the caller's to end.
func (iv *Invite) Cancel() {
	iv.mu.Lock()
	iv.cancelled = true
	send := iv.provisional && !iv.cancelSent
	if send {
		iv.cancelSent = true
	}
	req := iv.req
	iv.mu.Unlock()
	if send {
		iv.tr.Send(hopRequest(req, "CANCEL", nil), iv.target)
	}
}

// ErrNoAnswer ends an INVITE that got no final answer in time.
var ErrNoAnswer = errors.New("no final answer")

// Wait returns the final answer. Provisional answers above 100 go to progress. A 2xx is
// returned unacknowledged (its ACK belongs to the dialog); other finals are acknowledged
// here, after a challenge is answered when credentials allow.
func (iv *Invite) Wait(ctx context.Context, progress func(*sipx.Message)) (*sipx.Message, error) {
	challenges := 0
	for {
		iv.mu.Lock()
		tx := iv.tx
		iv.mu.Unlock()
		r, err := iv.final(ctx, tx, progress)
		if err != nil {
			return nil, err
		}
		if r.StatusCode < 300 {
			return r, nil
		}
		iv.ack(r)
		header := challengeHeader(r.StatusCode)
		if header == "" || iv.creds.User == "" || challenges >= maxChallenges || iv.Cancelled() {
			return r, nil
		}
		c, err := digest.ParseChallenge(r.Get(header))
		if err != nil {
			return r, nil
		}
		challenges++
		next := iv.base.Clone()
		n, _ := iv.Request().CSeq()
		next.Set("CSeq", strconv.FormatUint(uint64(n)+1, 10)+" INVITE")
		next.Set(authHeader(r.StatusCode), iv.auth.Authorize(c, "INVITE", next.RequestURI))
		if err := iv.send(next); err != nil {
			return nil, err
		}
	}
}

func (iv *Invite) final(ctx context.Context, tx *sipx.ClientTx, progress func(*sipx.Message)) (*sipx.Message, error) {
	for {
		select {
		case r := <-tx.Responses:
			if _, method := r.CSeq(); method != "INVITE" {
				continue
			}
			if r.StatusCode >= 200 {
				return r, nil
			}
			iv.mu.Lock()
			iv.provisional = true
			late := iv.cancelled && !iv.cancelSent
			iv.mu.Unlock()
			if late {
				iv.Cancel()
			}
			if r.StatusCode > 100 && progress != nil {
				progress(r)
			}
		case <-tx.Done():
			select {
			case r := <-tx.Responses:
				if _, method := r.CSeq(); method == "INVITE" && r.StatusCode >= 200 {
					return r, nil
				}
				continue
			default:
			}
			return nil, ErrNoAnswer
		case <-ctx.Done():
			iv.Cancel()
			return nil, ctx.Err()
		}
	}
}

// ack acknowledges a failure answer: same branch as the INVITE, so it stays hop by hop.
func (iv *Invite) ack(r *sipx.Message) {
	iv.tr.Send(hopRequest(iv.Request(), "ACK", r), iv.target)
}

// hopRequest builds the ACK of a failure or a CANCEL for an INVITE: its Via, Route, From,
// Call-ID and CSeq number, and the To of the answer when there is one.
func hopRequest(inv *sipx.Message, method string, answer *sipx.Message) *sipx.Message {
	m := &sipx.Message{Method: method, RequestURI: inv.RequestURI}
	vias := inv.Values("Via")
	if len(vias) > 0 {
		m.Add("Via", vias[0])
	}
	m.Add("Max-Forwards", "70")
	for _, r := range inv.Values("Route") {
		m.Add("Route", r)
	}
	m.Add("From", inv.Get("From"))
	to := inv.Get("To")
	if answer != nil {
		to = answer.Get("To")
	}
	m.Add("To", to)
	m.Add("Call-ID", inv.CallID())
	n, _ := inv.CSeq()
	m.Add("CSeq", strconv.FormatUint(uint64(n), 10)+" "+method)
	return m
}

func challengeHeader(status int) string {
	switch status {
	case 401:
		return "WWW-Authenticate"
	case 407:
		return "Proxy-Authenticate"
	}
	return ""
}

func authHeader(status int) string {
	if status == 407 {
		return "Proxy-Authorization"
	}
	return "Authorization"
}

// Do sends a request outside INVITE (BYE, re-sent in-dialog requests) and returns its final
// answer, answering one challenge with creds.
func Do(ctx context.Context, tr *sipx.Transport, target sipx.Target, req *sipx.Message, creds Creds) (*sipx.Message, error) {
	base := req.Clone()
	r, err := roundTrip(ctx, tr, target, req)
	if err != nil || creds.User == "" {
		return r, err
	}
	header := challengeHeader(r.StatusCode)
	if header == "" {
		return r, nil
	}
	c, err := digest.ParseChallenge(r.Get(header))
	if err != nil {
		return r, nil
	}
	n, method := base.CSeq()
	base.Set("CSeq", strconv.FormatUint(uint64(n)+1, 10)+" "+method)
	cl := digest.Client{Username: creds.User, Password: creds.Password}
	base.Set(authHeader(r.StatusCode), cl.Authorize(c, method, base.RequestURI))
	return roundTrip(ctx, tr, target, base)
}

func roundTrip(ctx context.Context, tr *sipx.Transport, target sipx.Target, req *sipx.Message) (*sipx.Message, error) {
	tx, err := tr.Request(req, target)
	if err != nil {
		return nil, err
	}
	r, err := tx.Final(ctx)
	if err != nil {
		return nil, ErrNoAnswer
	}
	return r, nil
}
