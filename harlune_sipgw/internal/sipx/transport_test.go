package sipx

import (
	"context"
	"net"
	"strings"
	"sync/atomic"
	"testing"
	"time"
)

type countingLimiter struct{ allow int32 }

func (l *countingLimiter) Allow(string) bool { return atomic.AddInt32(&l.allow, -1) >= 0 }

// echoServer answers every request with 200 and counts the requests its handler saw.
func echoServer(t *testing.T, limiter Limiter) (*Transport, *int32) {
	t.Helper()
	var seen int32
	var srv *Transport
	srv = New(Options{Limiter: limiter, Handler: func(m *Message, src Source) {
		atomic.AddInt32(&seen, 1)
		_ = srv.Respond(m, src, NewResponse(m, 200, "OK"))
	}})
	if err := srv.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	if err := srv.ListenTCP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(srv.Close)
	return srv, &seen
}

func options() *Message {
	m := NewRequest("OPTIONS", "sip:gw@127.0.0.1")
	m.Add("From", "<sip:t@127.0.0.1>;tag=1")
	m.Add("To", "<sip:gw@127.0.0.1>")
	m.Add("Call-ID", RandomToken(8))
	m.Add("CSeq", "1 OPTIONS")
	return m
}

func TestRequestOverUDPAndTCP(t *testing.T) {
	srv, seen := echoServer(t, nil)
	client := New(Options{T1: 20 * time.Millisecond})
	if err := client.ListenUDP("127.0.0.1:0"); err != nil {
		t.Fatal(err)
	}
	defer client.Close()
	for _, dst := range []Target{
		{Transport: "udp", Addr: srv.UDPAddr().String()},
		{Transport: "tcp", Addr: JoinHostPort("127.0.0.1", srv.TCPPort())},
	} {
		tx, err := client.Request(options(), dst)
		if err != nil {
			t.Fatal(err)
		}
		ctx, cancel := context.WithTimeout(context.Background(), 5*time.Second)
		resp, err := tx.Final(ctx)
		cancel()
		if err != nil || resp.StatusCode != 200 {
			t.Fatalf("%s: %v %v", dst.Transport, resp, err)
		}
	}
	if atomic.LoadInt32(seen) != 2 {
		t.Fatalf("handler saw %d requests", atomic.LoadInt32(seen))
	}
}

func TestTransactionTimesOut(t *testing.T) {
	silent, err := net.ListenPacket("udp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer silent.Close()
	client := New(Options{T1: 10 * time.Millisecond})
	_ = client.ListenUDP("127.0.0.1:0")
	defer client.Close()
	tx, err := client.Request(options(), Target{Transport: "udp", Addr: silent.LocalAddr().String()})
	if err != nil {
		t.Fatal(err)
	}
	if _, err := tx.Final(context.Background()); err != ErrTimeout {
		t.Fatalf("want time-out, got %v", err)
	}
	// The request was sent again while unanswered.
	buf := make([]byte, 65535)
	_ = silent.SetReadDeadline(time.Now().Add(time.Second))
	copies := 0
	for {
		if _, _, err := silent.ReadFrom(buf); err != nil {
			break
		}
		copies++
	}
	if copies < 3 {
		t.Fatalf("request sent %d times", copies)
	}
}

// send writes raw bytes to the server's UDP socket and returns the answer, or "" when none comes.
func send(t *testing.T, srv *Transport, payload string) string {
	t.Helper()
	c, err := net.Dial("udp", srv.UDPAddr().String())
	if err != nil {
		t.Fatal(err)
	}
	defer c.Close()
	if _, err := c.Write([]byte(payload)); err != nil {
		t.Fatal(err)
	}
	_ = c.SetReadDeadline(time.Now().Add(300 * time.Millisecond))
	buf := make([]byte, 65535)
	n, err := c.Read(buf)
	if err != nil {
		return ""
	}
	return string(buf[:n])
}

func TestServerAnswersMalformedAndStaysUp(t *testing.T) {
	srv, seen := echoServer(t, nil)
	noCallID := withVia(options())
	noCallID.Del("Call-ID")
	cases := []struct{ name, payload, wantPrefix string }{
		{"no Call-ID gets 400", string(noCallID.Bytes()), "SIP/2.0 400"},
		{"wrong Content-Length gets 400", strings.Replace(string(withVia(options()).Bytes()), "Content-Length: 0", "Content-Length: 10", 1), "SIP/2.0 400"},
		{"binary datagram dropped", "\x00\x01\x00\x00\x21\x12\xa4\x42garbagegarbage", ""},
		{"70 KB headers dropped", "OPTIONS sip:x SIP/2.0\r\nX: " + strings.Repeat("a", 60000) + "\r\n\r\n", ""},
		{"still answers", string(withVia(options()).Bytes()), "SIP/2.0 200"},
	}
	for _, c := range cases {
		got := send(t, srv, c.payload)
		if !strings.HasPrefix(got, c.wantPrefix) || (c.wantPrefix == "" && got != "") {
			t.Errorf("%s: got %q", c.name, got)
		}
	}
	if atomic.LoadInt32(seen) != 1 {
		t.Fatalf("handler saw %d requests, want only the good one", atomic.LoadInt32(seen))
	}
}

func TestTruncatedTCPStreamClosesOnlyThatConnection(t *testing.T) {
	srv, seen := echoServer(t, nil)
	c, err := net.Dial("tcp", JoinHostPort("127.0.0.1", srv.TCPPort()))
	if err != nil {
		t.Fatal(err)
	}
	full := withVia(options()).Bytes()
	_, _ = c.Write(full[:len(full)-10])
	c.Close()
	c2, err := net.Dial("tcp", JoinHostPort("127.0.0.1", srv.TCPPort()))
	if err != nil {
		t.Fatal(err)
	}
	defer c2.Close()
	_, _ = c2.Write(full)
	m, err := NewReader(c2).Read()
	if err != nil || m.StatusCode != 200 || atomic.LoadInt32(seen) != 1 {
		t.Fatalf("after a truncated stream: %v %v, handler saw %d", m, err, atomic.LoadInt32(seen))
	}
}

func TestRetransmittedRequestGetsTheSameAnswerOnce(t *testing.T) {
	srv, seen := echoServer(t, nil)
	req := string(withVia(options()).Bytes())
	first, second := send(t, srv, req), send(t, srv, req)
	if first == "" || first != second || atomic.LoadInt32(seen) != 1 {
		t.Fatalf("answers %q / %q, handler saw %d", first, second, atomic.LoadInt32(seen))
	}
}

func TestUnauthenticatedRequestsAreRateLimited(t *testing.T) {
	srv, seen := echoServer(t, &countingLimiter{allow: 2})
	for i := 0; i < 4; i++ {
		send(t, srv, string(withVia(options()).Bytes()))
	}
	authed := withVia(options())
	authed.Add("Authorization", `Digest username="u"`)
	if got := send(t, srv, string(authed.Bytes())); !strings.HasPrefix(got, "SIP/2.0 200") {
		t.Fatalf("request with credentials: %q", got)
	}
	if atomic.LoadInt32(seen) != 3 {
		t.Fatalf("handler saw %d requests, want 2 unauthenticated and 1 with credentials", atomic.LoadInt32(seen))
	}
}

func withVia(m *Message) *Message {
	m.Headers = append([]Header{{Name: "Via", Value: "SIP/2.0/UDP 127.0.0.1:9;branch=" + NewBranch()}}, m.Headers...)
	return m
}

func TestSentByUsesThePublicAddressOnlyBeyondTheLocalNetwork(t *testing.T) {
	tr := New(Options{})
	_ = tr.ListenUDP("127.0.0.1:0")
	_ = tr.ListenTCP("127.0.0.1:0")
	defer tr.Close()
	tr.SetPublic(&net.UDPAddr{IP: net.IPv4(198, 51, 100, 7), Port: 40000})
	cases := []struct {
		dst  Target
		host string
		port int
	}{
		{Target{Transport: "udp", Addr: "203.0.113.5:5060"}, "198.51.100.7", 40000},
		{Target{Transport: "udp", Addr: "127.0.0.1:5060"}, "127.0.0.1", tr.UDPAddr().Port},
		{Target{Transport: "tcp", Addr: "127.0.0.1:5060"}, "127.0.0.1", tr.TCPPort()},
	}
	for _, c := range cases {
		if host, port := tr.SentBy(c.dst); host != c.host || port != c.port {
			t.Errorf("%v: %s:%d", c.dst, host, port)
		}
	}
	if host, _ := tr.SentBy(Target{Transport: "udp", Addr: "192.168.1.10:5060"}); host == "198.51.100.7" {
		t.Error("the public address was used towards the local network")
	}
}
