package digest

import (
	"strings"
	"testing"
	"time"
)

// The worked example of RFC 2617 section 3.5.
func TestResponseMatchesRFC2617Example(t *testing.T) {
	c := Credentials{Username: "Mufasa", Realm: "testrealm@host.com", Nonce: "dcd98b7102dd2f0e8b11d0f600bfb0c093",
		URI: "/dir/index.html", QOP: "auth", NC: "00000001", CNonce: "0a4f113b"}
	if got := response(c, "Circle Of Life", "GET"); got != "6629fae49393a05397450978507c4ef1" {
		t.Fatalf("response %s", got)
	}
}

func TestParseChallenge(t *testing.T) {
	cases := []struct {
		in     string
		ok     bool
		realm  string
		qop    int
		stale  bool
		opaque string
	}{
		{`Digest realm="sip.example.com", nonce="abc", qop="auth,auth-int", opaque="o\"p"`, true, "sip.example.com", 2, false, `o"p`},
		{`Digest realm="r",nonce="n",algorithm=MD5,stale=TRUE`, true, "r", 0, true, ""},
		{`Digest realm="r", nonce="n", algorithm=SHA-256`, false, "", 0, false, ""},
		{`Basic realm="r"`, false, "", 0, false, ""},
		{`Digest realm="r"`, false, "", 0, false, ""},
		{`Digest realm="r, nonce="n`, false, "", 0, false, ""},
		{`Digest realm="r", realm="s", nonce="n"`, false, "", 0, false, ""},
	}
	for _, c := range cases {
		ch, err := ParseChallenge(c.in)
		if (err == nil) != c.ok {
			t.Errorf("%s: err %v", c.in, err)
			continue
		}
		if c.ok && (ch.Realm != c.realm || len(ch.QOP) != c.qop || ch.Stale != c.stale || ch.Opaque != c.opaque) {
			t.Errorf("%s: %+v", c.in, ch)
		}
	}
}

func TestClientAgainstServer(t *testing.T) {
	now := time.Unix(1000, 0)
	srv := NewServer("gw", time.Minute)
	srv.SetClock(func() time.Time { return now })
	ch, err := ParseChallenge(srv.Challenge(false))
	if err != nil {
		t.Fatal(err)
	}
	good := (&Client{Username: "livekit", Password: "s3cret"}).Authorize(ch, "INVITE", "sip:+441@127.0.0.1:5092")
	forged := strings.Replace(good, ch.Nonce, srv.nonce(now)[:20]+"AAAA", 1)
	cases := []struct {
		name           string
		header, method string
		user, password string
		after          time.Duration
		want           Result
	}{
		{"right password", good, "INVITE", "livekit", "s3cret", 0, Accepted},
		{"wrong password", good, "INVITE", "livekit", "other", 0, Denied},
		{"wrong user", good, "INVITE", "someone", "s3cret", 0, Denied},
		{"other method", good, "BYE", "livekit", "s3cret", 0, Denied},
		{"forged nonce", forged, "INVITE", "livekit", "s3cret", 0, Denied},
		{"old nonce", good, "INVITE", "livekit", "s3cret", 2 * time.Minute, Stale},
		{"old nonce, wrong password", good, "INVITE", "livekit", "x", 2 * time.Minute, Denied},
		{"garbage", "Digest nonsense", "INVITE", "livekit", "s3cret", 0, Denied},
		{"other realm", strings.Replace(good, `realm="gw"`, `realm="gx"`, 1), "INVITE", "livekit", "s3cret", 0, Denied},
	}
	for _, c := range cases {
		srv.SetClock(func() time.Time { return now.Add(c.after) })
		if got := srv.Check(c.header, c.method, c.user, c.password); got != c.want {
			t.Errorf("%s: got %v want %v", c.name, got, c.want)
		}
	}
}

func TestClientCountsNoncesAndQuotes(t *testing.T) {
	cl := &Client{Username: `a"b`, Password: "p"}
	ch := Challenge{Realm: "r", Nonce: "n1", QOP: []string{"auth"}, Algorithm: "MD5"}
	first, second := cl.Authorize(ch, "REGISTER", "sip:r"), cl.Authorize(ch, "REGISTER", "sip:r")
	if !strings.Contains(first, "nc=00000001") || !strings.Contains(second, "nc=00000002") {
		t.Fatalf("nonce count: %s / %s", first, second)
	}
	ch.Nonce = "n2"
	if third := cl.Authorize(ch, "REGISTER", "sip:r"); !strings.Contains(third, "nc=00000001") {
		t.Fatalf("a new nonce restarts the count: %s", third)
	}
	parsed, err := ParseCredentials(first)
	if err != nil || parsed.Username != `a"b` {
		t.Fatalf("quoted user name: %+v %v", parsed, err)
	}
	noQop := cl.Authorize(Challenge{Realm: "r", Nonce: "n"}, "REGISTER", "sip:r")
	if strings.Contains(noQop, "qop=") || strings.Contains(noQop, "cnonce") {
		t.Fatalf("no qop offered, none sent: %s", noQop)
	}
}
