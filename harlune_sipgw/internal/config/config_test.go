package config

import (
	"strings"
	"testing"
)

func env(over map[string]string) func(string) (string, bool) {
	base := map[string]string{
		"HL_SIPGW_CONTROL_LISTEN": "127.0.0.1:4000",
		"HL_SIPGW_CONTROL_TOKEN":  "0123456789abcdef0123456789abcdef0123456789abcdef",
		"HL_SIPGW_LIVEKIT_USER":   "sipgw", "HL_SIPGW_LIVEKIT_PASS": "lkpass",
		"HL_SIPGW_OUTBOUND_USER": "livekit", "HL_SIPGW_OUTBOUND_PASS": "obpass",
		"HL_SIPGW_STORE_FILE": "/tmp/x.enc",
		"HL_SIPGW_STORE_KEY":  "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
		"HL_SIPGW_SIP_TLS":    "",
	}
	for k, v := range over {
		if v == "<unset>" {
			delete(base, k)
		} else {
			base[k] = v
		}
	}
	return func(k string) (string, bool) { v, ok := base[k]; return v, ok }
}

func TestLoadDefaults(t *testing.T) {
	c, err := Load(env(nil))
	if err != nil {
		t.Fatal(err)
	}
	if c.LivekitAddr != "127.0.0.1:5080" || c.LivekitTransport != "tcp" || c.InternalListen != "127.0.0.1:5092" ||
		c.SIPUDP != ":5070" || c.SIPTCP != ":5070" || c.SIPTLS != "" || len(c.StoreKey) != 32 || c.StoreKey[31] != 31 {
		t.Fatalf("%+v", c)
	}
	for _, secret := range []string{"lkpass", "obpass", "0123456789abcdef", "AAECAw"} {
		if strings.Contains(c.String(), secret) {
			t.Fatalf("description shows a secret: %s", c.String())
		}
	}
}

func TestLoadRefuses(t *testing.T) {
	cases := []struct {
		name string
		over map[string]string
		want string
	}{
		{"no token", map[string]string{"HL_SIPGW_CONTROL_TOKEN": "<unset>"}, "HL_SIPGW_CONTROL_TOKEN is not set"},
		{"short token", map[string]string{"HL_SIPGW_CONTROL_TOKEN": "abc"}, "too short"},
		{"no store key", map[string]string{"HL_SIPGW_STORE_KEY": ""}, "HL_SIPGW_STORE_KEY is not set"},
		{"short store key", map[string]string{"HL_SIPGW_STORE_KEY": "c2hvcnQ="}, "not 32 bytes"},
		{"store key not base64", map[string]string{"HL_SIPGW_STORE_KEY": "not base64 at all!"}, "not 32 bytes"},
		{"bad listen", map[string]string{"HL_SIPGW_CONTROL_LISTEN": "4000"}, "HL_SIPGW_CONTROL_LISTEN is not host:port"},
		{"control API beyond loopback", map[string]string{"HL_SIPGW_CONTROL_LISTEN": ":4000"}, "HL_SIPGW_CONTROL_LISTEN must be a loopback address"},
		{"internal listener beyond loopback", map[string]string{"HL_SIPGW_INTERNAL_LISTEN": "0.0.0.0:5092"}, "HL_SIPGW_INTERNAL_LISTEN must be a loopback address"},
		{"bad transport", map[string]string{"HL_SIPGW_LIVEKIT_TRANSPORT": "sctp"}, "HL_SIPGW_LIVEKIT_TRANSPORT"},
		{"tls listener", map[string]string{"HL_SIPGW_SIP_TLS": ":5071"}, "HL_SIPGW_SIP_TLS must be empty"},
		{"no SIP listener", map[string]string{"HL_SIPGW_SIP_UDP": "", "HL_SIPGW_SIP_TCP": ""}, "neither"},
		{"no store file", map[string]string{"HL_SIPGW_STORE_FILE": "<unset>"}, "HL_SIPGW_STORE_FILE is not set"},
	}
	for _, c := range cases {
		_, err := Load(env(c.over))
		if err == nil || !strings.Contains(err.Error(), c.want) {
			t.Errorf("%s: got %v", c.name, err)
			continue
		}
		for _, v := range c.over {
			if len(v) > 3 && v != "<unset>" && strings.Contains(err.Error(), v) {
				t.Errorf("%s: error repeats the value: %v", c.name, err)
			}
		}
	}
}
