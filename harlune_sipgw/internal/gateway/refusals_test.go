package gateway

import (
	"context"
	"strconv"
	"testing"
	"time"

	"harlune/sipgw/internal/digest"
	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// Calls the gateway cannot or must not carry are refused with a status that says why, before
// anything reaches the other side.
func TestCallsThatCannotGoThroughAreRefused(t *testing.T) {
	const sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n"
	off := line7(9)
	off.ID, off.Number, off.TakesCalls = "line8", "+441632960888", false
	gw := startGateway(t, sipx.Target{Transport: "tcp", Addr: "127.0.0.1:9"}, fixedLines{line7(9), off})
	tr := sipx.New(sipx.Options{})
	if err := tr.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	defer tr.Close()
	provider := sipx.Target{Transport: "udp", Addr: gw.publicUDP()}
	internal := sipx.Target{Transport: "udp", Addr: "127.0.0.1:" + strconv.Itoa(gw.InternalPort())}
	// signedIn answers the internal listener's challenge with the SIP service's credentials.
	signedIn := func(pass string) func(*sipx.Message) {
		return func(m *sipx.Message) {
			c, _ := digest.ParseChallenge(gw.auth.Challenge(false))
			cl := digest.Client{Username: internalUser, Password: pass}
			m.Set("Authorization", cl.Authorize(c, "INVITE", m.RequestURI))
		}
	}
	cases := []struct {
		name   string
		to     sipx.Target
		user   string
		body   string
		change func(*sipx.Message)
		want   int
	}{
		{"number of no account", provider, "+441632960000", sdp, nil, 404},
		{"account that takes no calls here", provider, "+441632960888", sdp, nil, 480},
		{"offer without audio", provider, lineNumber, "v=0\r\nm=video 9 RTP/AVP 96\r\n", nil, 488},
		{"no offer at all", provider, lineNumber, "", nil, 488},
		{"no Contact", provider, lineNumber, sdp, func(m *sipx.Message) { m.Del("Contact") }, 400},
		{"SIP service not running", provider, lineNumber, sdp, nil, 503},
		{"internal call without credentials", internal, "+441632960123", sdp, nil, 401},
		{"internal call with a wrong password", internal, "+441632960123", sdp, signedIn("guess"), 403},
		{"internal call for no line", internal, "+441632960123", sdp, signedIn(internalPass), 404},
		{"internal call to no number", internal, "reception", sdp, func(m *sipx.Message) {
			signedIn(internalPass)(m)
			m.Headers = append(m.Headers, sipx.Header{Name: "X-HL-Line", Value: "line7"})
		}, 484},
	}
	for _, c := range cases {
		m := sipx.NewRequest("INVITE", "sip:"+c.user+"@"+c.to.Addr)
		m.Add("From", "<sip:+441632960001@127.0.0.1>;tag="+sipx.RandomToken(4))
		m.Add("To", "<sip:"+c.user+"@127.0.0.1>")
		m.Add("Call-ID", sipx.RandomToken(8))
		m.Add("CSeq", "1 INVITE")
		m.Add("Contact", "<sip:caller@"+tr.UDPAddr().String()+">")
		m.Add("Content-Type", "application/sdp")
		m.Body = []byte(c.body)
		if c.change != nil {
			c.change(m)
		}
		ctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
		iv, err := outbound.Start(tr, c.to, m, outbound.Creds{})
		if err != nil {
			t.Fatal(err)
		}
		r, err := iv.Wait(ctx, nil)
		cancel()
		if err != nil || r.StatusCode != c.want {
			t.Errorf("%s: got %v %v, want %d", c.name, r, err, c.want)
		}
	}
}
