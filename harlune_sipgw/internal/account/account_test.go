package account

import (
	"encoding/json"
	"strings"
	"testing"
)

func TestDecode(t *testing.T) {
	good := `{"number":"+441234","domain":"SIP.Example.com","port":0,"transport":"TLS","username":"alice","password":"p","mode":"on"}`
	s, err := Decode([]byte(good))
	if err != nil || s.Domain != "sip.example.com" || s.Transport != "tls" || s.Port != 5061 {
		t.Fatalf("%+v %v", s, err)
	}
	cases := []struct{ name, body, want string }{
		{"not JSON", `number=1`, "not a JSON object"},
		{"two values", good + good, "more than one"},
		{"letters in number", strings.Replace(good, `+441234`, `+44abc`, 1), `"number"`},
		{"CRLF in domain", strings.Replace(good, `SIP.Example.com`, `a\r\nb`, 1), `"domain"`},
		{"space in user", strings.Replace(good, `"alice"`, `"al ice"`, 1), `"username"`},
		{"quote in user", strings.Replace(good, `"alice"`, `"al\"ice"`, 1), `"username"`},
		{"CR in password", strings.Replace(good, `"p"`, `"p\r"`, 1), `"password"`},
		{"bad transport", strings.Replace(good, `TLS`, `sctp`, 1), `"transport"`},
		{"bad port", strings.Replace(good, `"port":0`, `"port":70000`, 1), `"port"`},
		{"bad mode", strings.Replace(good, `"on"`, `"maybe"`, 1), `"mode"`},
		{"bad proxy", strings.Replace(good, `"mode"`, `"outbound_proxy":"a b:1","mode"`, 1), `"outbound_proxy"`},
	}
	for _, c := range cases {
		if _, err := Decode([]byte(c.body)); err == nil || !strings.Contains(err.Error(), c.want) {
			t.Errorf("%s: %v", c.name, err)
		}
	}
}

func TestViewHidesPassword(t *testing.T) {
	b, _ := json.Marshal(NewView(Account{ID: "line1", Settings: Settings{Username: "u", Password: "hunter2"}}, Status{State: Off}))
	if strings.Contains(string(b), "hunter2") || !strings.Contains(string(b), `"status":{"state":"off","last_error":""}`) {
		t.Fatalf("%s", b)
	}
}

func TestValidID(t *testing.T) {
	for id, want := range map[string]bool{"line7": true, "test-1700000000000000": true, "": false, "../x": false,
		"a/b": false, "line 1": false, strings.Repeat("a", 65): false} {
		if ValidID(id) != want {
			t.Errorf("%q: want %v", id, want)
		}
	}
}
