// Package registrar signs the gateway's accounts in to their providers (SIP REGISTER with digest), keeps
// the registrations fresh, and signs them out when an account is removed or turned off.
package registrar

import (
	"context"
	"errors"
	"fmt"
	"strconv"
	"strings"

	"harlune/sipgw/internal/account"
	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/sipx"
)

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
