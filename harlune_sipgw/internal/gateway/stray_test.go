package gateway

import (
	"context"
	"strconv"
	"sync/atomic"
	"testing"
	"time"

	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// A provider that sends its 2xx again (our ACK was lost on the way) gets the ACK again, as
// RFC 3261 asks of the calling side, instead of ending the call for want of one.
func TestA2xxSentAgainIsAcknowledgedAgain(t *testing.T) {
	var acks atomic.Int32
	again := make(chan struct{})
	var provider *sipx.Transport
	var ok *sipx.Message
	var invite *sipx.Message
	var from sipx.Source
	provider = sipx.New(sipx.Options{Handler: func(m *sipx.Message, src sipx.Source) {
		switch m.Method {
		case "INVITE":
			ok = sipx.NewResponse(m, 200, "OK")
			ok.Add("Contact", "<sip:callee@"+provider.UDPAddr().String()+">")
			ok.Add("Content-Type", "application/sdp")
			ok.Body = []byte("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n")
			invite, from = m, src
			provider.Respond(m, src, ok)
		case "ACK":
			switch acks.Add(1) {
			case 1: // the answer, sent again as if this ACK had been lost
				provider.Respond(invite, from, ok)
			case 2:
				close(again)
			}
		case "BYE":
			provider.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
		}
	}})
	if err := provider.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(provider.Close) // after the gateway's own clean-up, which ends the call
	var caller *sipx.Transport
	caller = sipx.New(sipx.Options{Handler: func(m *sipx.Message, src sipx.Source) {
		if m.Method == "BYE" {
			caller.Respond(m, src, sipx.NewResponse(m, 200, "OK"))
		}
	}})
	if err := caller.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(caller.Close)
	gw := startGateway(t, sipx.Target{Transport: "tcp", Addr: "127.0.0.1:9"}, fixedLines{line7(provider.UDPAddr().Port)})
	internal := sipx.Target{Transport: "udp", Addr: "127.0.0.1:" + strconv.Itoa(gw.InternalPort())}
	m := sipx.NewRequest("INVITE", "sip:+441632960123@"+internal.Addr)
	m.Add("From", "<sip:+441632960999@127.0.0.1>;tag=a1")
	m.Add("To", "<sip:+441632960123@127.0.0.1>")
	m.Add("Call-ID", sipx.RandomToken(8))
	m.Add("CSeq", "1 INVITE")
	m.Add("Contact", "<sip:caller@"+caller.UDPAddr().String()+">")
	m.Headers = append(m.Headers, sipx.Header{Name: "X-HL-Line", Value: "line7"})
	m.Add("Content-Type", "application/sdp")
	m.Body = []byte("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n")
	iv, err := outbound.Start(caller, internal, m, outbound.Creds{User: internalUser, Password: internalPass})
	if err != nil {
		t.Fatal(err)
	}
	ctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
	defer cancel()
	if r, err := iv.Wait(ctx, nil); err != nil || r.StatusCode != 200 {
		t.Fatalf("call not answered: %v %v", r, err)
	}
	select {
	case <-again:
	case <-time.After(5 * time.Second):
		t.Fatal("the 2xx sent again was not acknowledged")
	}
}
