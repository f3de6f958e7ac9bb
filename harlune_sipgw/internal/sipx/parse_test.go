package sipx

import (
	"bytes"
	"errors"
	"io"
	"math/rand"
	"strings"
	"testing"
)

const invite = "INVITE sip:bob@example.com SIP/2.0\r\n" +
	"Via: SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK776asdhds;rport\r\n" +
	"Max-Forwards: 70\r\n" +
	"To: Bob <sip:bob@example.com>\r\n" +
	"From: \"Alice A\" <sip:alice@example.org>;tag=1928301774\r\n" +
	"Call-ID: a84b4c76e66710\r\n" +
	"CSeq: 314159 INVITE\r\n" +
	"Contact: <sip:alice@10.0.0.1>\r\n" +
	"Content-Type: application/sdp\r\n" +
	"Content-Length: 4\r\n\r\nv=0\n"

func TestParseRequest(t *testing.T) {
	m, err := Parse([]byte(invite))
	if err != nil {
		t.Fatal(err)
	}
	if m.Method != "INVITE" || m.RequestURI != "sip:bob@example.com" || string(m.Body) != "v=0\n" {
		t.Fatalf("parsed %+v", m)
	}
	if n, method := m.CSeq(); n != 314159 || method != "INVITE" {
		t.Fatalf("cseq %d %s", n, method)
	}
	from, err := ParseNameAddr(m.Get("from"))
	if err != nil || from.Display != "Alice A" || from.URI.User != "alice" || from.Param("tag") != "1928301774" {
		t.Fatalf("from %+v %v", from, err)
	}
	via, ok := m.TopVia()
	if !ok || via.Branch() != "z9hG4bK776asdhds" || via.Port != 5060 || via.Transport != "UDP" {
		t.Fatalf("via %+v", via)
	}
	// Writing and reading again gives the same message.
	again, err := Parse(m.Bytes())
	if err != nil || !bytes.Equal(again.Bytes(), m.Bytes()) {
		t.Fatalf("round trip: %v\n%s", err, again.Bytes())
	}
}

func TestParseCompactFoldedAndExtraBody(t *testing.T) {
	msg := "OPTIONS sip:x@y SIP/2.0\r\nv: SIP/2.0/TCP h;branch=z9hG4bKa\r\nf: <sip:a@b>;tag=1\r\nt: <sip:c@d>\r\n" +
		"i: abc\r\nCSeq: 1 OPTIONS\r\nSubject: one\r\n  two\r\nl: 2\r\n\r\nxyEXTRA"
	m, err := Parse([]byte(msg))
	if err != nil {
		t.Fatal(err)
	}
	if m.CallID() != "abc" || m.Get("Subject") != "one two" || string(m.Body) != "xy" {
		t.Fatalf("got call-id %q subject %q body %q", m.CallID(), m.Get("Subject"), m.Body)
	}
}

func TestParseResponse(t *testing.T) {
	m, err := Parse([]byte("SIP/2.0 401 Unauthorized\r\nVia: SIP/2.0/UDP h;branch=z9hG4bKa\r\nFrom: <sip:a@b>;tag=1\r\n" +
		"To: <sip:a@b>;tag=2\r\nCall-ID: x\r\nCSeq: 2 REGISTER\r\nContent-Length: 0\r\n\r\n"))
	if err != nil || m.IsRequest() || m.StatusCode != 401 || m.Reason != "Unauthorized" {
		t.Fatalf("%+v %v", m, err)
	}
}

func TestParseRefusesMalformed(t *testing.T) {
	head := func(drop string) string {
		var b strings.Builder
		b.WriteString("OPTIONS sip:x@y SIP/2.0\r\n")
		for _, h := range []string{"Via: SIP/2.0/UDP h;branch=z9hG4bKa", "From: <sip:a@b>;tag=1", "To: <sip:c@d>",
			"Call-ID: abc", "CSeq: 1 OPTIONS"} {
			if !strings.HasPrefix(h, drop+":") {
				b.WriteString(h + "\r\n")
			}
		}
		return b.String()
	}
	cases := []struct {
		name, msg, reason string
		answerable        bool
	}{
		{"no Call-ID", head("Call-ID") + "\r\n", "missing Call-ID", true},
		{"no CSeq", head("CSeq") + "\r\n", "missing CSeq", true},
		{"no Via", head("Via") + "\r\n", "missing Via", false},
		{"Content-Length beyond body", head("") + "Content-Length: 50\r\n\r\nshort", "Content-Length 50", true},
		{"Content-Length not a number", head("") + "Content-Length: x\r\n\r\n", "bad Content-Length", true},
		{"negative Content-Length", head("") + "Content-Length: -1\r\n\r\n", "bad Content-Length", true},
		{"two different Content-Length", head("") + "Content-Length: 1\r\nl: 2\r\n\r\nab", "bad Content-Length", true},
		{"70 KB header", head("") + "X-Big: " + strings.Repeat("a", 70<<10) + "\r\n\r\n", "too large", false},
		{"CSeq method differs", strings.Replace(head(""), "1 OPTIONS", "1 INVITE", 1) + "\r\n", "CSeq method", true},
		{"bad request line", "OPTIONS sip:x@y\r\n\r\n", "bad request line", false},
		{"bad version", "OPTIONS sip:x@y SIP/3.0\r\n\r\n", "bad request line", false},
		{"status out of range", "SIP/2.0 999 What\r\n\r\n", "bad status", false},
		{"no header end", head(""), "no end", false},
		{"NUL in header", head("") + "X: a\x00b\r\n\r\n", "control characters", true},
		{"header without colon", head("") + "Nonsense\r\n\r\n", "without a name", true},
		{"binary", "\x00\x01\x02\x03\r\n\r\n", "control characters", false},
		{"empty", "\r\n\r\n", "empty message", false},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			_, err := Parse([]byte(c.msg))
			var pe *ParseError
			if !errors.As(err, &pe) || !strings.Contains(pe.Reason, c.reason) {
				t.Fatalf("want %q, got %v", c.reason, err)
			}
			answerable := pe.Partial != nil && pe.Partial.IsRequest() && pe.Partial.Get("Via") != ""
			if answerable != c.answerable {
				t.Fatalf("answerable with 400: want %v got %v", c.answerable, answerable)
			}
		})
	}
}

func TestReaderStream(t *testing.T) {
	msg := strings.Replace(invite, "Content-Length: 4", "Content-Length: 4", 1)
	r := NewReader(strings.NewReader("\r\n\r\n" + msg + msg))
	for i := 0; i < 2; i++ {
		m, err := r.Read()
		if err != nil || string(m.Body) != "v=0\n" {
			t.Fatalf("message %d: %v", i, err)
		}
	}
	if _, err := r.Read(); err != io.EOF {
		t.Fatalf("want EOF after the last message, got %v", err)
	}
}

func TestReaderRefuses(t *testing.T) {
	noLength := strings.Replace(invite, "Content-Length: 4\r\n", "", 1)
	cases := []struct {
		name, stream string
		want         string
	}{
		{"truncated body", invite[:len(invite)-2], "stream ended"},
		{"truncated head", invite[:60], "stream ended"},
		{"no Content-Length", noLength, "Content-Length missing"},
		{"endless header line", "OPTIONS sip:x SIP/2.0\r\nX: " + strings.Repeat("b", 70<<10), "too large"},
		{"huge body", strings.Replace(invite, "Content-Length: 4", "Content-Length: 9999999", 1), "body too large"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			_, err := NewReader(strings.NewReader(c.stream)).Read()
			if err == nil || !strings.Contains(err.Error(), c.want) {
				t.Fatalf("want %q, got %v", c.want, err)
			}
		})
	}
}

// Random damage to valid messages must give a message or an error, never a panic or a hang.
func TestParseSurvivesDamage(t *testing.T) {
	rng := rand.New(rand.NewSource(7))
	seeds := [][]byte{[]byte(invite), []byte("SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP h;branch=z9hG4bKa\r\nFrom: <sip:a@b>;tag=1\r\n" +
		"To: <sip:a@b>;tag=2\r\nCall-ID: x\r\nCSeq: 2 REGISTER\r\nContact: <sip:u@h>;expires=60\r\nContent-Length: 0\r\n\r\n")}
	for i := 0; i < 20000; i++ {
		b := append([]byte(nil), seeds[i%len(seeds)]...)
		for k := rng.Intn(8) + 1; k > 0; k-- {
			switch rng.Intn(3) {
			case 0:
				b[rng.Intn(len(b))] = byte(rng.Intn(256))
			case 1:
				b = b[:rng.Intn(len(b))+1]
			case 2:
				at := rng.Intn(len(b))
				const junk = ":;<>\"@\r\n, "
				b = append(b[:at], append([]byte{junk[rng.Intn(len(junk))]}, b[at:]...)...)
			}
		}
		if m, err := Parse(b); err == nil {
			m.TopVia()
			_, _ = ParseNameAddr(m.Get("From"))
			_, _ = ParseNameAddr(m.Get("Contact"))
			_ = m.Bytes()
		}
		_, _ = NewReader(bytes.NewReader(b)).Read()
	}
}

func FuzzParse(f *testing.F) {
	f.Add([]byte(invite))
	f.Add([]byte("SIP/2.0 100 Trying\r\n\r\n"))
	f.Fuzz(func(t *testing.T, b []byte) {
		if m, err := Parse(b); err == nil {
			if _, err := Parse(m.Bytes()); err != nil {
				t.Fatalf("a parsed message does not parse again: %v", err)
			}
		}
	})
}

func TestAddresses(t *testing.T) {
	cases := []struct {
		in, user, host string
		port           int
		param          string
	}{
		{"<sip:alice@example.com:5070;transport=tcp>;expires=60", "alice", "example.com", 5070, "60"},
		{"sip:bob@[2001:db8::1]:5060;expires=30", "bob", "2001:db8::1", 5060, "30"},
		{"\"Q \\\"x\\\"\" <sips:x.org>", "", "x.org", 0, ""},
	}
	for _, c := range cases {
		a, err := ParseNameAddr(c.in)
		if err != nil || a.URI.User != c.user || a.URI.Host != c.host || a.URI.Port != c.port || a.Param("expires") != c.param {
			t.Errorf("%s: %+v %v", c.in, a, err)
		}
	}
	for _, bad := range []string{"<sip:a@b", "tel:+44", "<sip:a@host:99999>", "<sip:@>", "<http://x>"} {
		if _, err := ParseNameAddr(bad); err == nil {
			t.Errorf("%s: accepted", bad)
		}
	}
	if got := SplitList(`<sip:a@b;x=1,2>, "Doe, J" <sip:c@d>`); len(got) != 2 {
		t.Errorf("split %q", got)
	}
}
