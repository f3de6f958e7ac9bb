// Package config reads the gateway's settings from its HL_SIPGW_ environment variables.
package config

import (
	"encoding/base64"
	"errors"
	"fmt"
	"net"
	"os"
	"strings"
)

// Config is the gateway's whole configuration.
type Config struct {
	ControlListen    string
	ControlToken     string
	LivekitAddr      string
	LivekitTransport string
	LivekitUser      string
	LivekitPass      string
	OutboundUser     string
	OutboundPass     string
	InternalListen   string
	SIPUDP           string
	SIPTCP           string
	SIPTLS           string
	STUNServer       string
	StoreFile        string
	StoreKey         []byte // 32 bytes, from the base64 text of HL_SIPGW_STORE_KEY
}

// defaults apply where a variable is not set at all; a variable set to "" stays empty (an empty
// HL_SIPGW_SIP_TLS means no TLS listener).
var defaults = map[string]string{
	"HL_SIPGW_LIVEKIT_ADDR":      "127.0.0.1:5080",
	"HL_SIPGW_LIVEKIT_TRANSPORT": "tcp",
	"HL_SIPGW_INTERNAL_LISTEN":   "127.0.0.1:5092",
	"HL_SIPGW_SIP_UDP":           ":5070",
	"HL_SIPGW_SIP_TCP":           ":5070",
	"HL_SIPGW_SIP_TLS":           "",
	"HL_SIPGW_STUN_SERVER":       "",
}

// FromEnv reads the process environment.
func FromEnv() (*Config, error) { return Load(os.LookupEnv) }

// Load reads the variables through lookup and checks them. Error texts name the variable, never its value.
func Load(lookup func(string) (string, bool)) (*Config, error) {
	get := func(name string) string {
		if v, ok := lookup(name); ok {
			return strings.TrimSpace(v)
		}
		return defaults[name]
	}
	c := &Config{
		ControlListen:    get("HL_SIPGW_CONTROL_LISTEN"),
		ControlToken:     get("HL_SIPGW_CONTROL_TOKEN"),
		LivekitAddr:      get("HL_SIPGW_LIVEKIT_ADDR"),
		LivekitTransport: strings.ToLower(get("HL_SIPGW_LIVEKIT_TRANSPORT")),
		LivekitUser:      get("HL_SIPGW_LIVEKIT_USER"),
		LivekitPass:      get("HL_SIPGW_LIVEKIT_PASS"),
		OutboundUser:     get("HL_SIPGW_OUTBOUND_USER"),
		OutboundPass:     get("HL_SIPGW_OUTBOUND_PASS"),
		InternalListen:   get("HL_SIPGW_INTERNAL_LISTEN"),
		SIPUDP:           get("HL_SIPGW_SIP_UDP"),
		SIPTCP:           get("HL_SIPGW_SIP_TCP"),
		SIPTLS:           get("HL_SIPGW_SIP_TLS"),
		STUNServer:       get("HL_SIPGW_STUN_SERVER"),
		StoreFile:        get("HL_SIPGW_STORE_FILE"),
	}
	var problems []string
	need := func(name, v string) {
		if v == "" {
			problems = append(problems, name+" is not set")
		}
	}
	need("HL_SIPGW_CONTROL_LISTEN", c.ControlListen)
	need("HL_SIPGW_CONTROL_TOKEN", c.ControlToken)
	need("HL_SIPGW_STORE_FILE", c.StoreFile)
	need("HL_SIPGW_LIVEKIT_USER", c.LivekitUser)
	need("HL_SIPGW_LIVEKIT_PASS", c.LivekitPass)
	need("HL_SIPGW_OUTBOUND_USER", c.OutboundUser)
	need("HL_SIPGW_OUTBOUND_PASS", c.OutboundPass)
	if c.ControlToken != "" && len(c.ControlToken) < 16 {
		problems = append(problems, "HL_SIPGW_CONTROL_TOKEN is too short")
	}
	for _, a := range []struct{ name, v string }{
		{"HL_SIPGW_CONTROL_LISTEN", c.ControlListen}, {"HL_SIPGW_LIVEKIT_ADDR", c.LivekitAddr},
		{"HL_SIPGW_INTERNAL_LISTEN", c.InternalListen}, {"HL_SIPGW_SIP_UDP", c.SIPUDP}, {"HL_SIPGW_SIP_TCP", c.SIPTCP},
		{"HL_SIPGW_STUN_SERVER", c.STUNServer},
	} {
		if a.v == "" {
			continue
		}
		if _, _, err := net.SplitHostPort(a.v); err != nil {
			problems = append(problems, a.name+" is not host:port")
		}
	}
	// The control API and the internal listener take requests from this computer only.
	for _, a := range []struct{ name, v string }{
		{"HL_SIPGW_CONTROL_LISTEN", c.ControlListen}, {"HL_SIPGW_INTERNAL_LISTEN", c.InternalListen},
	} {
		if host, _, err := net.SplitHostPort(a.v); err == nil && !loopback(host) {
			problems = append(problems, a.name+" must be a loopback address")
		}
	}
	if c.LivekitTransport != "tcp" && c.LivekitTransport != "udp" {
		problems = append(problems, `HL_SIPGW_LIVEKIT_TRANSPORT must be "tcp" or "udp"`)
	}
	if c.SIPTLS != "" {
		// No certificate is configured anywhere, so a TLS listener could not serve.
		problems = append(problems, "HL_SIPGW_SIP_TLS must be empty: this gateway has no TLS listener")
	}
	if c.SIPUDP == "" && c.SIPTCP == "" {
		problems = append(problems, "neither HL_SIPGW_SIP_UDP nor HL_SIPGW_SIP_TCP is set")
	}
	key, err := base64.StdEncoding.DecodeString(get("HL_SIPGW_STORE_KEY"))
	switch {
	case get("HL_SIPGW_STORE_KEY") == "":
		problems = append(problems, "HL_SIPGW_STORE_KEY is not set")
	case err != nil || len(key) != 32:
		problems = append(problems, "HL_SIPGW_STORE_KEY is not 32 bytes in base64")
	default:
		c.StoreKey = key
	}
	if len(problems) > 0 {
		return nil, errors.New(strings.Join(problems, "; "))
	}
	return c, nil
}

func loopback(host string) bool {
	ip := net.ParseIP(host)
	return host == "localhost" || (ip != nil && ip.IsLoopback())
}

// String describes the configuration without its secrets, for the start-up log.
func (c *Config) String() string {
	return fmt.Sprintf("control %s, SIP udp %q tcp %q, internal %s, SIP service %s over %s, STUN %q, store %s",
		c.ControlListen, c.SIPUDP, c.SIPTCP, c.InternalListen, c.LivekitAddr, c.LivekitTransport, c.STUNServer, c.StoreFile)
}
